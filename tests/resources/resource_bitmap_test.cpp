/*
 * Checks the BMP decoder on files built in memory and on the embedded background. bmpFile writes a
 * valid 32-bit file, which decodeBitmap has to return with its top row first, whichever way the
 * rows were stored. The broken cases start from such a valid file and damage one thing before
 * decoding. The last tests load by number through loadBitmap.
 */
#include "resources/resource_bitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pocketeye {
namespace {

// The 14-byte file header and the 40-byte info header; the pixels follow directly.
constexpr std::size_t kHeadersSize = 54;
constexpr std::size_t kHeightAt = 22;

// Writes the lowest byte first, whatever the host's byte order: 54 in four bytes becomes 36 00 00
// 00 in hexadecimal. The vector must already reach at + size, because the index is not checked.
void putLittle(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value,
               std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

// A BMP file of the resource kind with the given stored rows (file order).
std::vector<std::uint8_t> bmpFile(std::int32_t width, std::int32_t height,
                                  const std::vector<std::uint32_t>& stored) {
  // The vector starts as zeros, so fields not written below, such as the compression at offset 30,
  // are 0. The number of stored pixels is not compared with width and height; the caller has to
  // make them agree.
  std::vector<std::uint8_t> bytes(kHeadersSize + stored.size() * 4);
  bytes[0] = 'B';
  bytes[1] = 'M';
  putLittle(bytes, 2, static_cast<std::uint32_t>(bytes.size()), 4);
  putLittle(bytes, 10, kHeadersSize, 4);
  putLittle(bytes, 14, 40, 4);
  putLittle(bytes, 18, static_cast<std::uint32_t>(width), 4);
  // A negative height marks rows stored top first. The cast keeps its two's complement bits, so -3
  // is written as 0xFFFFFFFD.
  putLittle(bytes, kHeightAt, static_cast<std::uint32_t>(height), 4);
  putLittle(bytes, 26, 1, 2);
  putLittle(bytes, 28, 32, 2);
  for (std::size_t i = 0; i < stored.size(); ++i) {
    putLittle(bytes, kHeadersSize + i * 4, stored[i], 4);
  }
  return bytes;
}

TEST(ResourceBitmap, BottomUpRowsComeOutTopFirst) {
  // A positive height means the bottom row is stored first: the pair ending in 1 and 2 is the
  // lower row and comes out last.
  const auto bitmap = decodeBitmap(bmpFile(2, 2, {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004}));
  ASSERT_TRUE(bitmap.has_value());
  EXPECT_EQ(bitmap->width, 2u);
  EXPECT_EQ(bitmap->height, 2u);
  EXPECT_EQ(bitmap->pixels,
            (std::vector<std::uint32_t>{0xFF000003, 0xFF000004, 0xFF000001, 0xFF000002}));
}

TEST(ResourceBitmap, TopDownRowsKeepTheirOrder) {
  const auto bitmap = decodeBitmap(bmpFile(1, -3, {0x11111111, 0x22222222, 0x33333333}));
  ASSERT_TRUE(bitmap.has_value());
  EXPECT_EQ(bitmap->height, 3u);
  EXPECT_EQ(bitmap->pixels, (std::vector<std::uint32_t>{0x11111111, 0x22222222, 0x33333333}));
}

struct BrokenCase {
  std::string name;
  // Changes a valid file in place, and may also shorten it.
  std::function<void(std::vector<std::uint8_t>&)> breakIt;
};

class BrokenBitmap : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenBitmap, IsRefused) {
  auto bytes = bmpFile(2, 2, {1, 2, 3, 4});
  GetParam().breakIt(bytes);
  EXPECT_FALSE(decodeBitmap(bytes).has_value());
}

// The valid file has 54 + 4 * 4 = 70 bytes. PixelsCut leaves 69, and OffsetPastPixels moves the
// start to 58, where only 12 of the 16 pixel bytes remain. HugeHeight asks for 2 * 4 * 0x7FFFFFFF
// bytes, more than 32 bits can count. LowestHeight is the one negative height whose positive
// counterpart does not fit in a signed 32-bit number.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenBitmap,
    testing::Values(
        BrokenCase{"Magic", [](auto& b) { b[1] = 'A'; }},
        BrokenCase{"HeadersCut", [](auto& b) { b.resize(kHeadersSize - 1); }},
        BrokenCase{"PixelsCut", [](auto& b) { b.pop_back(); }},
        BrokenCase{"InfoHeaderSize", [](auto& b) { putLittle(b, 14, 108, 4); }},
        BrokenCase{"TwentyFourBits", [](auto& b) { putLittle(b, 28, 24, 2); }},
        BrokenCase{"Compressed", [](auto& b) { putLittle(b, 30, 3, 4); }},
        BrokenCase{"ZeroWidth", [](auto& b) { putLittle(b, 18, 0, 4); }},
        BrokenCase{"NegativeWidth", [](auto& b) { putLittle(b, 18, 0xFFFFFFFF, 4); }},
        BrokenCase{"ZeroHeight", [](auto& b) { putLittle(b, kHeightAt, 0, 4); }},
        BrokenCase{"HugeHeight", [](auto& b) { putLittle(b, kHeightAt, 0x7FFFFFFF, 4); }},
        BrokenCase{"LowestHeight", [](auto& b) { putLittle(b, kHeightAt, 0x80000000, 4); }},
        BrokenCase{"OffsetPastPixels", [](auto& b) { putLittle(b, 10, kHeadersSize + 4, 4); }}),
    [](const auto& testInfo) { return testInfo.param.name; });

TEST(ResourceBitmap, BackgroundDarkensFromTopToBottom) {
  const auto bitmap = loadBitmap(481);
  ASSERT_TRUE(bitmap.has_value());
  // With a width of one, the row number is also the index into pixels, which the loop below relies
  // on.
  ASSERT_EQ(bitmap->width, 1u);
  ASSERT_EQ(bitmap->height, 480u);
  const auto brightness = [](std::uint32_t argb) {
    return (argb >> 16 & 0xFF) + (argb >> 8 & 0xFF) + (argb & 0xFF);
  };
  for (std::size_t y = 0; y < bitmap->height; ++y) {
    EXPECT_EQ(bitmap->pixels[y] >> 24, 0xFFu) << y;
    if (y > 0) {
      // Neighbouring rows may be equally bright, so a single flat colour would pass this loop; the
      // comparison of first and last row afterwards rules that out.
      EXPECT_LE(brightness(bitmap->pixels[y]), brightness(bitmap->pixels[y - 1])) << y;
    }
  }
  EXPECT_GT(brightness(bitmap->pixels.front()), brightness(bitmap->pixels.back()));
}

TEST(ResourceBitmap, MissingNumberLoadsNone) {
  EXPECT_FALSE(loadBitmap(480).has_value());
}

}  // namespace
}  // namespace pocketeye
