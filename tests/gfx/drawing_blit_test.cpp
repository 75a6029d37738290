/*
 * Checks copying, stretching and alpha blending between device contexts, in 32-bit and 16-bit
 * formats. Most cases follow one path: small surfaces are built from rows of colours, a context is
 * put on each, one call draws, and rowsOf reads the whole target back for comparison. Whole
 * targets are compared so that a pixel written outside the destination or clip shows up as well as
 * a wrong one inside. The tables also cover clipping, overlap within one surface and calls that
 * must fail.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "gfx/device_context.h"
#include "gfx/dib_section.h"

namespace pocketeye {
namespace {

using Format = CDibSection::Format;

// kA to kD differ from each other and from kBlank, so each result pixel tells which source pixel
// it came from.
constexpr Argb kA = argb(0xFF, 0x10, 0x20, 0x30);
constexpr Argb kB = argb(0xFF, 0x40, 0x50, 0x60);
constexpr Argb kC = argb(0xFF, 0x70, 0x80, 0x90);
constexpr Argb kD = argb(0xFF, 0xA0, 0xB0, 0xC0);
constexpr Argb kBlank = argb(0xFF, 0x00, 0x00, 0x00);

std::unique_ptr<CDibSection> filled(int width, int height, Argb color,
                                    Format format = Format::kArgb32) {
  // The surface is used unchecked, so both sides must lie within the limits of CDibSection.
  auto surface = CDibSection::create(width, height, format);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      surface->setPixel(x, y, color);
  return surface;
}

// The first row sets the width. There must be at least one row, and the rows must be equally long,
// since a longer one would write past the right edge.
std::unique_ptr<CDibSection> fromRows(const std::vector<std::vector<Argb>>& rows) {
  auto surface = CDibSection::create(static_cast<int>(rows[0].size()),
                                     static_cast<int>(rows.size()), Format::kArgb32);
  for (std::size_t y = 0; y < rows.size(); ++y)
    for (std::size_t x = 0; x < rows[y].size(); ++x)
      surface->setPixel(static_cast<int>(x), static_cast<int>(y), rows[y][x]);
  return surface;
}

// Goes through pixel, so a 16-bit surface comes back as widened 32-bit colours and can be compared
// with the same kind of table.
std::vector<std::vector<Argb>> rowsOf(const CDibSection& surface) {
  std::vector<std::vector<Argb>> rows(static_cast<std::size_t>(surface.height()));
  for (int y = 0; y < surface.height(); ++y)
    for (int x = 0; x < surface.width(); ++x)
      rows[static_cast<std::size_t>(y)].push_back(surface.pixel(x, y));
  return rows;
}

// Each target pixel takes the source pixel under its centre. Going from 2 to 4, the centres 0.25,
// 0.75, 1.25 and 1.75 pick 0, 0, 1, 1. Going from 4 to 2, they fall on 1 and 3, so the first
// result is kD, from row 1 and column 1.
TEST(DrawingBlitTest, StretchBltPicksTheNearestSourcePixel) {
  const auto twoByTwo = fromRows({{kA, kB}, {kC, kD}});
  const auto four =
      fromRows({{kA, kA, kB, kB}, {kA, kD, kB, kC}, {kC, kC, kD, kD}, {kB, kB, kA, kD}});

  const auto enlarged = filled(4, 4, kBlank);
  CDeviceContext source(twoByTwo.get());
  CDeviceContext dest(enlarged.get());
  ASSERT_TRUE(dest.stretchBlt({0, 0, 4, 4}, source, {0, 0, 2, 2}));
  EXPECT_EQ(rowsOf(*enlarged),
            (std::vector<std::vector<Argb>>{
                {kA, kA, kB, kB}, {kA, kA, kB, kB}, {kC, kC, kD, kD}, {kC, kC, kD, kD}}));

  const auto reduced = filled(2, 2, kBlank);
  CDeviceContext big(four.get());
  CDeviceContext small(reduced.get());
  ASSERT_TRUE(small.stretchBlt({0, 0, 2, 2}, big, {0, 0, 4, 4}));
  EXPECT_EQ(rowsOf(*reduced), (std::vector<std::vector<Argb>>{{kD, kC}, {kB, kD}}))
      << "the centres of the 2x2 cells are the pixels at 1 and 3";
}

// The scale comes from the whole destination, not from its visible part. For {-2, -2, 2, 2} a 2 x
// 2 source is doubled, and columns 0 and 1 are the third and fourth of the picture, both from
// source column 1, hence kD. In the clip case, target 1 of 3 has its centre at 1.5 * 2 / 3 = 1,
// which is also source 1.
TEST(DrawingBlitTest, StretchBltClipsAfterScaling) {
  const auto source = fromRows({{kA, kB}, {kC, kD}});
  CDeviceContext from(source.get());
  const Argb o = kBlank;
  const struct {
    const char* name;
    Rect dest;
    std::optional<Rect> clip;
    std::vector<std::vector<Argb>> expected;
  } cases[] = {
      {"past the left and top edges", {-2, -2, 2, 2}, {}, {{kD, kD, o}, {kD, kD, o}, {o, o, o}}},
      {"past the right edge", {1, 0, 5, 2}, {}, {{o, kA, kA}, {o, kC, kC}, {o, o, o}}},
      {"inside a clip", {0, 0, 3, 3}, Rect{1, 1, 2, 3}, {{o, o, o}, {o, kD, o}, {o, kD, o}}},
  };
  for (const auto& c : cases) {
    const auto target = filled(3, 3, kBlank);
    CDeviceContext dest(target.get());
    dest.setClipRect(c.clip);
    EXPECT_TRUE(dest.stretchBlt(c.dest, from, {0, 0, 2, 2})) << c.name;
    EXPECT_EQ(rowsOf(*target), c.expected) << c.name;
  }
}

TEST(DrawingBlitTest, BlitsConvertBetweenThirtyTwoAndSixteenBits) {
  // The second pixel has an alpha of 0x40, which a plain copy to 16 bits drops without mixing.
  const auto colours = fromRows({{argb(0xFF, 0xFF, 0x00, 0x00), argb(0x40, 0x84, 0x82, 0x81)}});
  const auto sixteen = filled(2, 1, kBlank, Format::kRgb565);
  CDeviceContext from32(colours.get());
  CDeviceContext to16(sixteen.get());
  ASSERT_TRUE(to16.bitBlt({0, 0, 2, 1}, from32, {0, 0}));
  const auto bytes = sixteen->bits();
  // Red packs to 0xF800 and the grey to 0x8410, each stored low byte first.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()),
            (std::vector<uint8_t>{0x00, 0xF8, 0x10, 0x84}));

  const auto back = filled(4, 1, kBlank);
  CDeviceContext to32(back.get());
  ASSERT_TRUE(to32.stretchBlt({0, 0, 4, 1}, to16, {0, 0, 2, 1}));
  const Argb red = argb(0xFF, 0xFF, 0x00, 0x00);
  // The last channel was 0x81 and returns as 0x84, because only its upper five bits were kept.
  const Argb grey = argb(0xFF, 0x84, 0x82, 0x84);
  EXPECT_EQ(rowsOf(*back), (std::vector<std::vector<Argb>>{{red, red, grey, grey}}));
}

TEST(DrawingBlitTest, EverySixteenBitColourIsWidenedAsItsPixelReadsIt) {
  // 256 x 256 pixels hold each of the 65536 values once: value v sits at column v % 256 of row v /
  // 256. Writing at 2 * v relies on rows without padding.
  const auto every = CDibSection::create(256, 256, Format::kRgb565);
  for (int value = 0; value < 0x10000; ++value) {
    every->bits()[2 * static_cast<std::size_t>(value)] = static_cast<uint8_t>(value & 0xFF);
    every->bits()[2 * static_cast<std::size_t>(value) + 1] = static_cast<uint8_t>(value >> 8);
  }
  const auto wide = filled(256, 256, kBlank);
  CDeviceContext to32(wide.get());
  ASSERT_TRUE(to32.bitBlt({0, 0, 256, 256}, CDeviceContext(every.get()), {0, 0}));
  // Counting the differences gives one failure with a total instead of one for each differing
  // pixel.
  int wrong = 0;
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x)
      wrong += wide->pixel(x, y) != every->pixel(x, y) ? 1 : 0;
  }
  EXPECT_EQ(wrong, 0);
}

// What is cut from the destination must be cut from the source too: {-1, -1, 1, 1} loses its first
// row and column, so source pixel (1, 1), kD, lands at (0, 0). The viewport origin is added to the
// destination, so {2, 1, 4, 3} with origin (-2, -1) draws at {0, 0, 2, 2}. A source that runs out
// leaves the remaining target pixels alone, and the call still succeeds.
TEST(DrawingBlitTest, BlitsStayInsideTheSurfaceAndTheClip) {
  const auto source = fromRows({{kA, kB}, {kC, kD}});
  CDeviceContext from(source.get());
  const Argb o = kBlank;
  const struct {
    const char* name;
    Point origin;
    std::optional<Rect> clip;
    Rect dest;
    Point sourceOrigin;
    std::vector<std::vector<Argb>> expected;
  } cases[] = {
      {"past the top left", {0, 0}, {}, {-1, -1, 1, 1}, {0, 0}, {{kD, o, o}, {o, o, o}, {o, o, o}}},
      {"past the bottom right",
       {0, 0},
       {},
       {2, 2, 4, 4},
       {0, 0},
       {{o, o, o}, {o, o, o}, {o, o, kA}}},
      {"negative origin",
       {-2, -1},
       {},
       {2, 1, 4, 3},
       {0, 0},
       {{kA, kB, o}, {kC, kD, o}, {o, o, o}}},
      {"clip rectangle",
       {0, 0},
       Rect{1, 0, 3, 1},
       {0, 0, 2, 2},
       {0, 0},
       {{o, kB, o}, {o, o, o}, {o, o, o}}},
      {"source partly outside",
       {0, 0},
       {},
       {0, 0, 2, 2},
       {1, 1},
       {{kD, o, o}, {o, o, o}, {o, o, o}}},
  };
  // The same from a 16-bit source, which is widened row by row.
  const auto source16 = filled(2, 2, kBlank, Format::kRgb565);
  CDeviceContext(source16.get()).bitBlt({0, 0, 2, 2}, from, {0, 0});
  const CDeviceContext from16(source16.get());
  // Takes the expected colours through 16 bits and back, as the source was. The blue 0x30 of kA,
  // for instance, returns as 0x31, while kBlank stays the same.
  const auto through16 = [](std::vector<std::vector<Argb>> rows) {
    for (auto& row : rows)
      for (Argb& pixel : row)
        pixel = fromRgb565(toRgb565(pixel));
    return rows;
  };
  for (const auto& c : cases) {
    for (const bool sixteenBits : {false, true}) {
      const auto target = filled(3, 3, kBlank);
      CDeviceContext dest(target.get());
      CDamageRegion drawn;
      // The recorder has to be attached before the blit that it should see.
      dest.recordDrawing(&drawn);
      dest.setViewportOrigin(c.origin);
      dest.setClipRect(c.clip);
      EXPECT_TRUE(dest.bitBlt(c.dest, sixteenBits ? from16 : from, c.sourceOrigin)) << c.name;
      EXPECT_EQ(rowsOf(*target), sixteenBits ? through16(c.expected) : c.expected)
          << c.name << (sixteenBits ? " from 16 bits" : "");
      for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
          // Each changed pixel must lie in the recorded bounds, in surface coordinates. Larger
          // bounds would pass; missing ones would leave drawn pixels unreported.
          if (target->pixel(x, y) == kBlank) continue;
          EXPECT_TRUE(drawn.bounds().contains(x, y)) << c.name << " (" << x << ", " << y << ")";
        }
      }
    }
  }
}

// The destination starts one row above the surface, so only the second source row, bytes 5 to 8,
// arrives. It lands in row 0 from column 1, which is byte 2. Between equal formats the bytes
// arrive unchanged.
TEST(DrawingBlitTest, SixteenBitBlitsCopyThePixelsClipped) {
  const auto source = filled(2, 2, kBlank, Format::kRgb565);
  const auto target = filled(3, 2, kBlank, Format::kRgb565);
  const std::vector<uint8_t> sourceBytes = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
  std::copy(sourceBytes.begin(), sourceBytes.end(), source->bits().begin());
  CDeviceContext from(source.get());
  CDeviceContext to(target.get());
  ASSERT_TRUE(to.bitBlt({1, -1, 3, 1}, from, {0, 0}));
  EXPECT_EQ(std::vector<uint8_t>(target->bits().begin(), target->bits().end()),
            (std::vector<uint8_t>{0, 0, 0x05, 0x06, 0x07, 0x08, 0, 0, 0, 0, 0, 0}));
}

// The order of copying matters. Moving down from the top row would overwrite row 1 before it is
// read and repeat {kA, kB} in all three rows; moving up from the bottom row would go wrong in the
// same way.
TEST(DrawingBlitTest, BlitsWithinOneSurfaceSurviveTheOverlap) {
  const struct {
    const char* name;
    Rect dest;
    Point sourceOrigin;
    std::vector<std::vector<Argb>> expected;
  } cases[] = {
      {"down", {0, 1, 2, 3}, {0, 0}, {{kA, kB}, {kA, kB}, {kC, kD}}},
      {"up", {0, 0, 2, 2}, {0, 1}, {{kC, kD}, {kB, kA}, {kB, kA}}},
      {"right", {1, 0, 2, 3}, {0, 0}, {{kA, kA}, {kC, kC}, {kB, kB}}},
  };
  for (const auto& c : cases) {
    const auto surface = fromRows({{kA, kB}, {kC, kD}, {kB, kA}});
    CDeviceContext dc(surface.get());
    ASSERT_TRUE(dc.bitBlt(c.dest, dc, c.sourceOrigin)) << c.name;
    EXPECT_EQ(rowsOf(*surface), c.expected) << c.name;
  }
}

// The source is kB, kC from row 0, widened to kB, kC, kC for both rows. Reading it again after row
// 0 is written would find kC, kC and make the second row all kC, so the old pixels have to be used
// throughout.
TEST(DrawingBlitTest, StretchingWithinOneSurfaceReadsTheOldPixels) {
  const auto surface = fromRows({{kA, kB, kC}, {kD, kA, kB}});
  CDeviceContext dc(surface.get());
  ASSERT_TRUE(dc.stretchBlt({0, 0, 3, 2}, dc, {1, 0, 3, 1}));
  EXPECT_EQ(rowsOf(*surface), (std::vector<std::vector<Argb>>{{kB, kC, kC}, {kB, kC, kC}}));
}

TEST(DrawingBlitTest, BlitsWithoutSurfaceOrWithEmptySizesFail) {
  const auto surface = filled(2, 2, kA);
  CDeviceContext withSurface(surface.get());
  CDeviceContext without;
  EXPECT_FALSE(withSurface.bitBlt({0, 0, 2, 2}, without, {0, 0}));
  EXPECT_FALSE(without.bitBlt({0, 0, 2, 2}, withSurface, {0, 0}));
  // The source runs from x = 2 to x = 0, a negative width, which is refused rather than drawn
  // reversed.
  EXPECT_FALSE(withSurface.stretchBlt({0, 0, 2, 2}, withSurface, {2, 0, 0, 2})) << "mirrored";
  EXPECT_FALSE(withSurface.stretchBlt({0, 0, 0, 2}, withSurface, {0, 0, 2, 2}));

  const auto other = filled(2, 2, kB);
  // selectBitmap returns the surface that was selected before.
  EXPECT_EQ(withSurface.selectBitmap(other.get()), surface.get());
  EXPECT_EQ(withSurface.bitmap(), other.get());
}

// The first blend value is a constant alpha, the second says whether the source's own alpha counts
// too. With 128, red is 200 * 128 / 255 = 100 and blue 255 * 127 / 255 = 127. With both, they
// multiply: 102 * 128 / 255 = 51.
TEST(DrawingBlitTest, AlphaBlendMixesSourceOverDestination) {
  const Argb orange = argb(0xFF, 200, 100, 0);
  const Argb blue = argb(0xFF, 0, 100, 255);
  const Argb red = argb(0xFF, 255, 0, 0);
  const Argb pureBlue = argb(0xFF, 0, 0, 255);
  const struct {
    const char* name;
    Argb source;
    Argb dest;
    BlendFunction blend;
    // Colours are not premultiplied. In the half transparent case the destination adds 128 * 127 /
    // 255 = 63.75 to the source's 128, so alpha is about 192. Red is then 255 * 128 / 191.75 =
    // 170, and blue 255 * 63.75 / 191.75 = 85.
    Argb expected;
  } cases[] = {
      {"constant 128", orange, blue, {128, false}, argb(0xFF, 100, 100, 127)},
      {"constant 0", orange, blue, {0, false}, blue},
      {"constant 255", orange, blue, {255, false}, orange},
      {"constant alpha ignores the source's",
       argb(0x00, 200, 100, 0),
       blue,
       {128, false},
       argb(0xFF, 100, 100, 127)},
      {"per-pixel 0", argb(0x00, 255, 0, 0), pureBlue, {255, true}, pureBlue},
      {"per-pixel 255", argb(0xFF, 255, 0, 0), pureBlue, {255, true}, red},
      {"per-pixel 51", argb(51, 255, 0, 0), pureBlue, {255, true}, argb(0xFF, 51, 0, 204)},
      {"per-pixel 102 scaled by 128",
       argb(102, 255, 0, 0),
       pureBlue,
       {128, true},
       argb(0xFF, 51, 0, 204)},
      {"per-pixel 255 scaled by 128", orange, blue, {128, true}, argb(0xFF, 100, 100, 127)},
      {"over a transparent destination",
       argb(128, 255, 0, 0),
       argb(0x00, 0, 0, 255),
       {255, true},
       argb(128, 255, 0, 0)},
      {"over a half transparent destination",
       argb(0xFF, 255, 0, 0),
       argb(0x80, 0, 0, 255),
       {128, false},
       argb(192, 170, 0, 85)},
  };
  for (const auto& c : cases) {
    const auto source = filled(1, 1, c.source);
    const auto target = filled(1, 1, c.dest);
    CDeviceContext from(source.get());
    CDeviceContext to(target.get());
    EXPECT_TRUE(to.alphaBlend({0, 0, 1, 1}, from, {0, 0, 1, 1}, c.blend)) << c.name;
    EXPECT_EQ(target->pixel(0, 0), c.expected)
        << c.name << std::hex << " got " << target->pixel(0, 0);
  }
}

// The first source pixel is white with alpha 0, so its two columns keep the blue target and no
// white may show. The second is opaque red and fills the other two columns. The single source row
// serves both target rows.
TEST(DrawingBlitTest, AlphaBlendStretchesOntoSixteenBits) {
  const auto source = fromRows({{argb(0x00, 255, 255, 255), argb(0xFF, 255, 0, 0)}});
  const auto target = filled(4, 2, argb(0xFF, 0, 0, 255), Format::kRgb565);
  CDeviceContext from(source.get());
  CDeviceContext to(target.get());
  ASSERT_TRUE(to.alphaBlend({0, 0, 4, 2}, from, {0, 0, 2, 1}, {255, true}));
  const Argb blue = argb(0xFF, 0, 0, 255);
  const Argb red = argb(0xFF, 255, 0, 0);
  EXPECT_EQ(rowsOf(*target),
            (std::vector<std::vector<Argb>>{{blue, blue, red, red}, {blue, blue, red, red}}));
}

}  // namespace
}  // namespace pocketeye
