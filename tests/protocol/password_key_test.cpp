#include "protocol/password_key.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pocketeye {
namespace {

struct KeyCase {
  const char* text;
  std::optional<std::string> refusal;  // a part of the reason given
};

TEST(PasswordKeyTest, TwelvePrintableAsciiCharactersAreAKeyAndAnythingElseSaysWhyNot) {
  const KeyCase cases[] = {
      {"TestKey12345", std::nullopt},
      {"a b~c!d#e;f ", std::nullopt},  // spaces and signs are printable
      {"", "has 0 characters; it takes exactly 12"},
      {"TestKey1234", "has 11 characters"},
      {"TestKey123456", "has 13 characters"},
      {"TestKey1234\u00e9", "\u201c\u00e9\u201d is not one of them"},  // 12 characters, 13 bytes
      {"\u4e2d\u6587", "\u201c\u4e2d\u201d is not one of them"},
      {"TestKey1234\t", "no control characters"},
  };
  for (const KeyCase& row : cases) {
    const std::optional<std::string> refusal = PasswordKey::refusal(row.text);
    EXPECT_EQ(PasswordKey::fromText(row.text).has_value(), !row.refusal) << row.text;
    ASSERT_EQ(refusal.has_value(), row.refusal.has_value()) << row.text;
    if (refusal) {
      EXPECT_NE(refusal->find(*row.refusal), std::string::npos) << *refusal;
    }
  }
}

}  // namespace
}  // namespace pocketeye
