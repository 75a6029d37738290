/*
 * Checks the pixel memory of a surface: its size limits, row layout, byte order, colour packing
 * and PNG output. Surfaces either own their pixels, through create, or draw into memory given to
 * over, and both are read back through pixel and as raw bytes. The PNG test inflates the image
 * data of the written file, so it compares stored colours rather than compressed bytes.
 */
#include "gfx/dib_section.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/temporary_folder.h"

namespace pocketeye {
namespace {

using Format = CDibSection::Format;

// Both limits are inclusive: 1 and kMaxSide work, 0 and kMaxSide + 1 give a null pointer.
TEST(DibSectionTest, SidesOutsideTheLimitsMakeNoSurface) {
  const struct {
    int width;
    int height;
    bool made;
  } cases[] = {{1, 1, true},   {CDibSection::kMaxSide, 1, true},     {0, 5, false}, {5, 0, false},
               {-1, 5, false}, {CDibSection::kMaxSide + 1, 1, false}};
  for (const auto& c : cases) {
    const auto surface = CDibSection::create(c.width, c.height, Format::kRgb565);
    EXPECT_EQ(surface != nullptr, c.made) << c.width << " x " << c.height;
  }
}

TEST(DibSectionTest, RowsAreTopDownWithoutGaps) {
  const auto argb32 = CDibSection::create(3, 2, Format::kArgb32);
  const auto rgb16 = CDibSection::create(3, 2, Format::kRgb565);
  ASSERT_TRUE(argb32 && rgb16);
  EXPECT_EQ(argb32->bitsPerPixel(), 32);
  EXPECT_EQ(argb32->stride(), 12U);
  EXPECT_EQ(argb32->bits().size(), 24U);
  EXPECT_EQ(rgb16->bitsPerPixel(), 16);
  EXPECT_EQ(rgb16->stride(), 6U);
  EXPECT_EQ(rgb16->bits().size(), 12U);

  argb32->setPixel(1, 1, argb(0x11, 0x22, 0x33, 0x44));
  const std::vector<uint8_t> expected = {0x44, 0x33, 0x22, 0x11};  // B, G, R, A
  // Pixel (1, 1) starts at 1 * 12 + 1 * 4 = 16.
  EXPECT_EQ(std::vector<uint8_t>(argb32->bits().begin() + 16, argb32->bits().begin() + 20),
            expected);
  EXPECT_EQ(argb32->pixel(1, 1), argb(0x11, 0x22, 0x33, 0x44));
  // A pixel not yet written reads as 0 in this format, alpha included.
  EXPECT_EQ(argb32->pixel(0, 1), 0U);
}

TEST(DibSectionTest, AlignedRowsStartAtMultiplesOfTheAlignment) {
  const auto padded = CDibSection::create(3, 2, Format::kRgb565, 64);
  ASSERT_TRUE(padded);
  // Three 16-bit pixels need 6 bytes, rounded up to 64. Pixel (2, 1) then starts at 64 + 2 * 2 =
  // 68.
  EXPECT_EQ(padded->stride(), 64U);
  EXPECT_EQ(padded->bits().size(), 128U);
  padded->setPixel(2, 1, argb(0xFF, 0xFF, 0xFF, 0xFF));
  EXPECT_EQ(padded->byteOffset(2, 1), 68U);
  EXPECT_EQ(padded->bits()[68], 0xFF);
  EXPECT_EQ(padded->pixel(2, 1), argb(0xFF, 0xFF, 0xFF, 0xFF));
  EXPECT_EQ(CDibSection::create(64, 1, Format::kRgb565, 64)->stride(), 128U) << "already aligned";
  EXPECT_EQ(CDibSection::create(3, 2, Format::kRgb565, 48), nullptr) << "not a power of two";
}

// A surface over a window's own pixels: drawing lands in that memory, rows where its stride says,
// and a copy of it owns pixels of its own.
TEST(DibSectionTest, ASurfaceOverAnothersMemoryDrawsThereAndItsCopyOwnsItsPixels) {
  // Two rows of 16 bytes, of which three pixels use 12 and 4 are padding. The vector has to
  // outlive the surface drawn over it.
  std::vector<uint8_t> memory(2 * 16, 0);
  const auto over = CDibSection::over(memory, 3, 2, 16, Format::kArgb32);
  ASSERT_TRUE(over);
  EXPECT_EQ(over->stride(), 16U);
  over->setPixel(1, 1, argb(0x11, 0x22, 0x33, 0x44));
  EXPECT_EQ(memory[16 + 4], 0x44) << "blue first, in the second row at its stride";
  EXPECT_EQ(memory[16 + 7], 0x11);

  CDibSection copy(*over);
  copy.setPixel(0, 0, argb(0xFF, 0xFF, 0xFF, 0xFF));
  EXPECT_EQ(memory[0], 0) << "the copy draws in pixels of its own";
  EXPECT_EQ(copy.pixel(1, 1), argb(0x11, 0x22, 0x33, 0x44));
  const auto owned = CDibSection::create(3, 2, Format::kArgb32);
  ASSERT_TRUE(owned);
  *owned = *over;
  owned->setPixel(2, 0, argb(0xFF, 0xFF, 0xFF, 0xFF));
  // Byte 8 is the blue of pixel (2, 0), the one just written in the assigned surface.
  EXPECT_EQ(memory[8], 0) << "an assigned one too";
  EXPECT_EQ(owned->pixel(1, 1), argb(0x11, 0x22, 0x33, 0x44));

  // In order: a stride of 8 below the 12 bytes of a row, one byte less than 2 * 16, a zero width
  // and a zero height. The second shows that the last row needs its full stride too, although its
  // pixels end at byte 28.
  const struct {
    std::size_t memoryBytes;
    int width;
    int height;
    std::size_t stride;
  } refused[] = {{32, 3, 2, 8}, {31, 3, 2, 16}, {32, 0, 2, 16}, {32, 3, 0, 16}};
  for (const auto& c : refused) {
    std::vector<uint8_t> small(c.memoryBytes);
    EXPECT_EQ(CDibSection::over(small, c.width, c.height, c.stride, Format::kArgb32), nullptr)
        << c.memoryBytes << " bytes, " << c.width << " x " << c.height << ", stride " << c.stride;
  }
}

// Packing cuts the low bits off instead of rounding: 0x84, 0x82, 0x81 become 16, 32, 16, packed as
// 0x8410. Widening gives 0x84, 0x82, 0x84, so the last channel changes. Alpha is not stored and
// reads back as 0xFF.
TEST(DibSectionTest, SixteenBitPixelsPackAndWidenKnownColours) {
  const struct {
    Argb written;
    uint16_t packed;
    Argb readBack;
  } cases[] = {
      {argb(0xFF, 0xFF, 0xFF, 0xFF), 0xFFFF, argb(0xFF, 0xFF, 0xFF, 0xFF)},
      {argb(0xFF, 0xFF, 0x00, 0x00), 0xF800, argb(0xFF, 0xFF, 0x00, 0x00)},
      {argb(0xFF, 0x00, 0xFF, 0x00), 0x07E0, argb(0xFF, 0x00, 0xFF, 0x00)},
      {argb(0xFF, 0x00, 0x00, 0xFF), 0x001F, argb(0xFF, 0x00, 0x00, 0xFF)},
      {argb(0xFF, 0x84, 0x82, 0x81), 0x8410, argb(0xFF, 0x84, 0x82, 0x84)},
      {argb(0x00, 0x07, 0x03, 0x07), 0x0000, argb(0xFF, 0x00, 0x00, 0x00)},
  };
  const auto surface = CDibSection::create(1, 1, Format::kRgb565);
  ASSERT_TRUE(surface);
  for (const auto& c : cases) {
    surface->setPixel(0, 0, c.written);
    const auto bytes = surface->bits();
    EXPECT_EQ(bytes[0] | (bytes[1] << 8), c.packed) << std::hex << c.written;
    EXPECT_EQ(surface->pixel(0, 0), c.readBack) << std::hex << c.written;
  }
}

// The picture rows of a PNG written with filter type 0, from its one IDAT chunk.
std::string inflatedImageData(const std::string& png) {
  // The four bytes before a chunk's type hold its length, highest byte first. Casting through
  // uint8_t keeps bytes above 0x7F from extending their sign into the higher bits.
  const std::size_t at = png.find("IDAT");
  const auto length = (static_cast<uint32_t>(static_cast<uint8_t>(png[at - 4])) << 24) |
                      (static_cast<uint32_t>(static_cast<uint8_t>(png[at - 3])) << 16) |
                      (static_cast<uint32_t>(static_cast<uint8_t>(png[at - 2])) << 8) |
                      static_cast<uint32_t>(static_cast<uint8_t>(png[at - 1]));
  // Room for tiny pictures only; larger data makes uncompress fail, and the result is then an
  // empty string.
  std::string out(256, '\0');
  uLongf outLength = out.size();
  const std::string compressed = png.substr(at + 4, length);
  if (::uncompress(reinterpret_cast<Bytef*>(out.data()), &outLength,
                   reinterpret_cast<const Bytef*>(compressed.data()), compressed.size()) != Z_OK)
    return {};
  // uncompress has replaced outLength with the number of bytes really written.
  out.resize(outLength);
  return out;
}

TEST(DibSectionTest, PngHoldsTheColoursOfEitherFormat) {
  const testing::TemporaryFolder folder;
  for (const Format format : {Format::kArgb32, Format::kRgb565}) {
    const auto surface = CDibSection::create(2, 1, format);
    ASSERT_TRUE(surface);
    surface->setPixel(0, 0, argb(0x00, 0xFF, 0x00, 0x00));
    surface->setPixel(1, 0, argb(0x80, 0x00, 0x00, 0xFF));
    const auto file = folder.path() / "shot.png";
    ASSERT_TRUE(surface->saveAsPng(file));
    std::ifstream in(file, std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // One filter byte, then R, G, B for each pixel, with alpha left out. The explicit length 7 is
    // needed because the literal contains zero bytes.
    EXPECT_EQ(inflatedImageData(png), std::string("\0\xFF\0\0\0\0\xFF", 7));
  }
  const auto surface = CDibSection::create(1, 1, Format::kArgb32);
  // saveAsPng does not create the missing folder; it reports failure.
  EXPECT_FALSE(surface->saveAsPng(folder.path() / "missing" / "shot.png"));
}

}  // namespace
}  // namespace pocketeye
