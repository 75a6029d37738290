/*
 * Checks the table of resources built into the program. findResource looks up by type and number
 * or by type and name, findString gives a string's text, and embeddedResources lists the entries
 * for the checks that walk over them. Image data is examined as raw bytes through two small
 * readers, one for BMP's little-endian fields and one for PNG's big-endian ones. The expected
 * numbers and sizes stand in tables here, so adding or removing a covered resource means changing
 * them.
 */
#include "resources/resource_table.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "support/case_name.h"

namespace pocketeye {
namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// memcpy allows offsets such as 18 and 22, which are not multiples of four. It keeps the host's
// byte order, so the result relies on a little-endian host. The caller makes sure that four bytes
// follow the offset.
std::uint32_t readLittle32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  std::uint32_t value = 0;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

struct NumberCase {
  ResourceType type;
  int number;
  bool exists;
};

class ResourceLookup : public testing::TestWithParam<NumberCase> {};

std::string typeName(ResourceType type) {
  // Indexed by the enumerator's value, so the names have to stand in the order of ResourceType.
  // at() throws for a type beyond the list.
  constexpr std::array<const char*, 6> kNames = {"png",    "bitmap", "dialog",
                                                 "string", "menu",   "ceux"};
  return kNames.at(static_cast<std::size_t>(type));
}

TEST_P(ResourceLookup, FindsExactlyTheResourcesOfThatTypeAndNumber) {
  const auto& param = GetParam();
  const auto found = findResource(param.type, param.number);
  ASSERT_EQ(found.has_value(), param.exists);
  if (found) {
    EXPECT_FALSE(found->empty());
  }
}

// Several numbers appear under more than one type: 481 is a bitmap and a string but no dialog, and
// 131 is a dialog but no menu. The rows around the strings and images test just past the ends: 479
// and 483, 0 and 673.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResourceLookup,
    testing::Values(
        NumberCase{ResourceType::Bitmap, 481, true}, NumberCase{ResourceType::String, 480, true},
        NumberCase{ResourceType::String, 481, true}, NumberCase{ResourceType::String, 482, true},
        NumberCase{ResourceType::Menu, 139, true}, NumberCase{ResourceType::Dialog, 131, true},
        NumberCase{ResourceType::Dialog, 133, true}, NumberCase{ResourceType::String, 483, false},
        NumberCase{ResourceType::String, 479, false}, NumberCase{ResourceType::Bitmap, 480, false},
        NumberCase{ResourceType::Dialog, 481, false}, NumberCase{ResourceType::Menu, 131, false},
        NumberCase{ResourceType::Png, 0, false}, NumberCase{ResourceType::Png, 673, false},
        NumberCase{ResourceType::Png, -1, false}),
    [](const auto& row) {
      // The type belongs in the name because the number alone repeats, and gtest requires unique
      // names.
      return caseName(typeName(row.param.type) + " " + std::to_string(row.param.number));
    });

struct StringCase {
  int number;
  std::string text;
};

class StringResource : public testing::TestWithParam<StringCase> {};

TEST_P(StringResource, HoldsItsTextWithoutTheFileLineFeed) {
  // Compares the optional directly with the text, so a missing string fails the check without
  // being dereferenced.
  EXPECT_EQ(findString(GetParam().number), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StringResource,
    testing::Values(StringCase{480, "Login denied. Please enter user name and password again"},
                    StringCase{481, "Please select the live view camera first"},
                    StringCase{482, "Error"}),
    [](const auto& row) { return caseName("string " + std::to_string(row.param.number)); });

TEST(StringResource, MissingNumberHasNoText) {
  EXPECT_FALSE(findString(139).has_value());
}

TEST(NamedResource, HighResolutionMarkerIsTheSixteenBitValueOne) {
  const auto marker = findResource(ResourceType::Ceux, "HI_RES_AWARE");
  ASSERT_TRUE(marker.has_value());
  const std::array<std::uint8_t, 2> one{0x01, 0x00};
  // Compares length as well as content, so the marker has to be exactly these two bytes, low byte
  // first.
  EXPECT_TRUE(std::ranges::equal(*marker, one));
}

TEST(NamedResource, UnknownNameOrTypeFindsNone) {
  // HI_RES is the beginning of an existing name, so a lookup by prefix would wrongly find it.
  EXPECT_FALSE(findResource(ResourceType::Ceux, "HI_RES").has_value());
  EXPECT_FALSE(findResource(ResourceType::Png, "HI_RES_AWARE").has_value());
  EXPECT_FALSE(findResource(ResourceType::Ceux, -1).has_value());
}

TEST(BackgroundBitmap, IsAOneByFourHundredEightyStripOfThirtyTwoBits) {
  const auto bitmap = findResource(ResourceType::Bitmap, 481);
  ASSERT_TRUE(bitmap.has_value());
  constexpr std::size_t kWidthOffset = 18;
  constexpr std::size_t kHeightOffset = 22;
  constexpr std::size_t kBitsOffset = 28;
  constexpr std::size_t kPixelOffset = 10;
  constexpr std::uint32_t kHeight = 480;
  // Covers the fixed headers, so the reads below stay inside the data.
  ASSERT_GE(bitmap->size(), 54u);
  EXPECT_EQ((*bitmap)[0], 'B');
  EXPECT_EQ((*bitmap)[1], 'M');
  EXPECT_EQ(readLittle32(*bitmap, kWidthOffset), 1u);
  EXPECT_EQ(readLittle32(*bitmap, kHeightOffset), kHeight);
  // The bit count takes only two bytes, while the read takes four and picks up part of the
  // compression field after it; the mask drops that part.
  EXPECT_EQ(readLittle32(*bitmap, kBitsOffset) & 0xFFFFu, 32u);
  // One pixel of four bytes per row needs no row padding, so 480 rows take 1920 bytes after the
  // pixel offset, with nothing behind them.
  EXPECT_EQ(bitmap->size(), readLittle32(*bitmap, kPixelOffset) + kHeight * 4);
}

// Eight bytes of signature, then four of length and four of type for the first chunk, put the
// width at 16 and the height at 20.
constexpr std::size_t kPngWidthOffset = 16;
constexpr std::size_t kPngHeightOffset = 20;

// Moves the earlier bytes up as each new one comes in, so the first ends up highest: 00 00 00 8F
// in hexadecimal gives 143. The caller checks the length.
std::uint32_t readBig32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < sizeof value; ++i)
    value = value << 8 | bytes[offset + i];
  return value;
}

TEST(EmbeddedResources, EveryPngIsAnEightBitRgbaImageNumberedInRange) {
  constexpr int kLowest = 1;
  constexpr int kHighest = 672;
  constexpr std::size_t kDepthOffset = 24;
  constexpr std::size_t kColourTypeOffset = 25;
  constexpr std::uint8_t kRgba = 6;
  for (const auto& entry : embeddedResources()) {
    if (entry.type != ResourceType::Png) continue;
    SCOPED_TRACE(entry.number);
    EXPECT_GE(entry.number, kLowest);
    EXPECT_LE(entry.number, kHighest);
    // The colour type at 25 is the last byte read below, so this one check covers every access to
    // the entry.
    ASSERT_GT(entry.data.size(), kColourTypeOffset);
    EXPECT_TRUE(std::ranges::equal(entry.data.first(kPngSignature.size()), kPngSignature));
    EXPECT_GT(readBig32(entry.data, kPngWidthOffset), 0u);
    EXPECT_GT(readBig32(entry.data, kPngHeightOffset), 0u);
    EXPECT_EQ(entry.data[kDepthOffset], 8);
    EXPECT_EQ(entry.data[kColourTypeOffset], kRgba);
  }
}

// The skin numbers the dialogs and pages name, as ranges, and the gaps between them.
struct PngRange {
  int first;
  int last;
  bool exists;
};

class SkinNumbers : public testing::TestWithParam<PngRange> {};

// Both ends are included. EXPECT lets the loop go on, so one run reports every wrong number in the
// range.
TEST_P(SkinNumbers, AreEmbeddedExactlyWhereTheSkinHasImages) {
  for (int number = GetParam().first; number <= GetParam().last; ++number) {
    EXPECT_EQ(findResource(ResourceType::Png, number).has_value(), GetParam().exists) << number;
  }
}

// The ranges join without gaps or overlaps from 1 to 672, so every number in between is checked
// once; a new image inside a gap means splitting that range.
INSTANTIATE_TEST_SUITE_P(Ranges, SkinNumbers,
                         testing::Values(PngRange{1, 1, true}, PngRange{2, 486, false},
                                         PngRange{487, 489, true}, PngRange{490, 490, false},
                                         PngRange{491, 646, true}, PngRange{647, 647, false},
                                         PngRange{648, 651, true}, PngRange{652, 655, false},
                                         PngRange{656, 672, true}),
                         [](const auto& row) {
                           return caseName("png " + std::to_string(row.param.first) + " to " +
                                           std::to_string(row.param.last));
                         });

TEST(SkinImage, KeepsTheSizeItsControlsExpect) {
  struct Size {
    int number;
    std::uint32_t width;
    std::uint32_t height;
  };
  constexpr std::array<Size, 6> kSizes{{{1, 143, 146},
                                        {498, 47, 47},
                                        {630, 214, 51},
                                        {663, 150, 51},
                                        {642, 135, 48},
                                        {611, 141, 144}}};
  for (const auto& size : kSizes) {
    SCOPED_TRACE(size.number);
    const auto png = findResource(ResourceType::Png, size.number);
    // Stops at the first missing image, since the reads below dereference it.
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(readBig32(*png, kPngWidthOffset), size.width);
    EXPECT_EQ(readBig32(*png, kPngHeightOffset), size.height);
  }
}

TEST(EmbeddedResources, NoTypeAndNumberIsEmbeddedTwice) {
  const auto entries = embeddedResources();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Starting at i + 1 compares each pair once and no entry with itself.
    for (std::size_t j = i + 1; j < entries.size(); ++j) {
      const bool same = entries[i].type == entries[j].type &&
                        entries[i].number == entries[j].number &&
                        entries[i].name == entries[j].name;
      EXPECT_FALSE(same) << entries[i].number << " " << entries[i].name;
    }
  }
}

}  // namespace
}  // namespace pocketeye
