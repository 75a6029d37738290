/*
 * Checks conversion between UTF-8 text and device bytes for a single-byte code page (CP1252), a
 * multi-byte one (CP936) and UTF-8 itself. Two parameterized suites run tables of cases; plain
 * tests cover characters and bytes without a counterpart, and names that open nothing. Rows of the
 * CP1252 table must convert both ways, while the malformed UTF-8 table goes only from device bytes
 * to text, because a replacement character no longer tells which byte it replaced.
 */
#include "base/code_page.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace pocketeye {
namespace {

struct ConversionCase {
  const char* name;
  std::string utf8;
  std::string device;
};

class Cp1252Test : public ::testing::TestWithParam<ConversionCase> {
 protected:
  CodePage codePage = *CodePage::open("CP1252");
};

TEST_P(Cp1252Test, ConvertsBothWays) {
  EXPECT_EQ(codePage.toDevice(GetParam().utf8), GetParam().device);
  EXPECT_EQ(codePage.fromDevice(GetParam().device), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, Cp1252Test,
    ::testing::Values(ConversionCase{"ascii", "Lobby 1", "Lobby 1"},
                      ConversionCase{"latin1", "Caf\u00e9 \u00fc", "Caf\xe9 \xfc"},
                      ConversionCase{"euro_and_quotes", "\u20ac\u201c\u201d", "\x80\x93\x94"},
                      // Bytes the code page leaves undefined keep their value both ways.
                      ConversionCase{"undefined_byte", "\u0081", "\x81"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(CodePageTest, CharactersTheCodePageLacksBecomeTheDefaultCharacter) {
  const CodePage codePage = *CodePage::open("CP1252");
  EXPECT_EQ(codePage.toDevice("\u4e2d\u6587 A \U0001F600"), "?? A ?");
  EXPECT_EQ(codePage.toDevice("bad \xff utf8"), "bad ? utf8");
}

TEST(CodePageTest, UndefinedBytesSurviveARoundTrip) {
  // UTF-8 bytes read in CP1252 must come back unchanged; C3 81 is "\u00c1".
  const CodePage codePage = *CodePage::open("CP1252");
  // CP1252 defines neither 0x81 nor 0x8D, so replacing undefined bytes would destroy the second
  // byte of both pairs.
  const std::string utf8Bytes = "\xc3\x81\xc3\x8d";
  EXPECT_EQ(codePage.toDevice(codePage.fromDevice(utf8Bytes)), utf8Bytes);
}

TEST(CodePageTest, MultiByteCodePageConvertsAndDefaultsThroughIconv) {
  const auto codePage = CodePage::open("CP936");
  ASSERT_TRUE(codePage.has_value());
  EXPECT_FALSE(codePage->isSingleByte());
  EXPECT_EQ(codePage->toDevice("\u4e2d A \u0e01"), "\xd6\xd0 A ?");
  EXPECT_EQ(codePage->fromDevice("\xd6\xd0 A"), "\u4e2d A");
  // 0xD6 is a lead byte whose second byte is missing at the end of the input; it must turn into
  // one "?" rather than vanish.
  EXPECT_EQ(codePage->fromDevice("A\xd6"), "A?");
}

struct MalformedCase {
  const char* name;
  std::string device;
  std::string utf8;
};

class Utf8CodePageTest : public ::testing::TestWithParam<MalformedCase> {};

// Every malformed sequence is one U+FFFD per byte that cannot start or go on with a character.
TEST_P(Utf8CodePageTest, MalformedBytesBecomeReplacementCharacters) {
  for (const char* name : {"UTF-8", "utf8"}) {
    const auto codePage = CodePage::open(name);
    ASSERT_TRUE(codePage.has_value()) << name;
    const std::string text = codePage->fromDevice(GetParam().device);
    EXPECT_EQ(text, GetParam().utf8) << name;
    // By default dump() throws on a string that is not valid UTF-8.
    EXPECT_NO_THROW(nlohmann::json(text).dump()) << "a JSON writer takes it";
  }
}

const std::string kReplacement = "\uFFFD";

// F4 90 80 80 would be U+110000, just past U+10FFFF: F4 cannot go on with 90, and the other three
// bytes cannot start a character, which makes four replacements. The "B" is a literal of its own
// because the hex escape before it would otherwise take it in as another digit.
INSTANTIATE_TEST_SUITE_P(
    Sequences, Utf8CodePageTest,
    ::testing::Values(
        MalformedCase{"well_formed", "Caf\xc3\xa9 \xf0\x9f\x98\x80", "Caf\u00e9 \U0001F600"},
        MalformedCase{"past_the_last_code_point",
                      "A\xf4\x90\x80\x80"
                      "B",
                      "A" + kReplacement + kReplacement + kReplacement + kReplacement + "B"},
        MalformedCase{"five_byte_form", "\xf8\x88\x80\x80\x80",
                      kReplacement + kReplacement + kReplacement + kReplacement + kReplacement},
        MalformedCase{"overlong_slash", "\xc0\xaf", kReplacement + kReplacement},
        MalformedCase{"surrogate", "\xed\xa0\x80", kReplacement + kReplacement + kReplacement},
        MalformedCase{"cut_short", "x\xe2\x82", "x" + kReplacement + kReplacement}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(CodePageTest, UnknownNameIsRefused) {
  EXPECT_FALSE(CodePage::open("NO-SUCH-CODEPAGE").has_value());
  EXPECT_FALSE(setDeviceCodePage("NO-SUCH-CODEPAGE"));
  // A refused name must leave the device code page in use as it was.
  EXPECT_EQ(deviceCodePage().name(), "CP1252");
}

}  // namespace
}  // namespace pocketeye
