#include "protocol/rc4.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pocketeye {
namespace {

std::vector<uint8_t> bytesOf(std::string_view text) {
  return {text.begin(), text.end()};
}

struct Rc4Case {
  std::string_view key;
  std::string_view plain;
  std::vector<uint8_t> cipher;
};

TEST(Rc4Test, MatchesThePublishedVectors) {
  const Rc4Case cases[] = {
      {"Key", "Plaintext", {0xBB, 0xF3, 0x16, 0xE8, 0xD9, 0x40, 0xAF, 0x0A, 0xD3}},
      {"Wiki", "pedia", {0x10, 0x21, 0xBF, 0x04, 0x20}},
      {"Secret",
       "Attack at dawn",
       {0x45, 0xA0, 0x1F, 0x64, 0x5F, 0xC3, 0x5B, 0x38, 0x35, 0x52, 0x54, 0x4B, 0x9B, 0xF5}},
  };
  for (const Rc4Case& c : cases) {
    std::vector<uint8_t> data = bytesOf(c.plain);
    rc4Transform(bytesOf(c.key), data);
    EXPECT_EQ(data, c.cipher) << c.key;
    rc4Transform(bytesOf(c.key), data);
    EXPECT_EQ(data, bytesOf(c.plain)) << "deciphering is the same operation";
  }
}

}  // namespace
}  // namespace pocketeye
