#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "gfx/device_context.h"
#include "gfx/dib_section.h"
#include "gfx/font_service.h"

namespace pocketeye {
namespace {

constexpr ColorRef kPaper = rgb(0x80, 0x80, 0x80);
constexpr Argb kPaperPixel = argb(0xFF, 0x80, 0x80, 0x80);
constexpr ColorRef kInk = rgb(0xFF, 0, 0);

// A surface of 100 x 60 drawing units at the given scale, covered with paper.
std::unique_ptr<CDibSection> paper(int scale) {
  auto surface = CDibSection::create(100 * scale, 60 * scale, CDibSection::Format::kArgb32);
  surface->setScale(scale);
  CDeviceContext dc(surface.get());
  dc.fillRect(surface->logicalBounds(), kPaper);
  return surface;
}

// The pixels of a surface that are no longer paper.
Rect inkBounds(const CDibSection& surface) {
  Rect bounds{surface.width(), surface.height(), 0, 0};
  for (int y = 0; y < surface.height(); ++y) {
    for (int x = 0; x < surface.width(); ++x) {
      if (surface.pixel(x, y) == kPaperPixel) continue;
      bounds = {std::min(bounds.left, x), std::min(bounds.top, y), std::max(bounds.right, x + 1),
                std::max(bounds.bottom, y + 1)};
    }
  }
  return bounds;
}

// Fills, lines and clips are given in drawing units and land on scale times as many pixels.
TEST(DrawingScaleTest, ShapesAndClipsCoverTheirUnitsAtTheSurfacesResolution) {
  auto surface = paper(3);
  CDeviceContext dc(surface.get());
  dc.setViewportOrigin({10, 5});
  dc.setClipRect(Rect{10, 5, 40, 25});
  dc.fillRect({0, 0, 100, 100}, kInk);
  EXPECT_EQ(inkBounds(*surface), (Rect{30, 15, 120, 75})) << "the clip, in units";
  EXPECT_EQ(dc.deviceClip(), (Rect{10, 5, 40, 25}));

  auto lined = paper(2);
  CDeviceContext pen(lined.get());
  pen.selectPen(Pen{kInk, 1});
  pen.moveTo({10, 20});
  pen.lineTo({30, 20});
  EXPECT_EQ(inkBounds(*lined), (Rect{20, 40, 60, 42})) << "a one-unit pen is two pixels wide";
}

// A picture drawn at the surface's own scale is copied pixel for pixel, whatever its scale; one
// of another scale is stretched to the same units.
TEST(DrawingScaleTest, PicturesOfTheSameScaleCopyPixelForPixelAndOthersStretchToTheirUnits) {
  auto source = CDibSection::create(4, 4, CDibSection::Format::kArgb32);
  source->setScale(2);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      source->setPixel(x, y,
                       argb(0xFF, static_cast<uint8_t>(x * 60), static_cast<uint8_t>(y * 60), 0));
  const CDeviceContext from(source.get());

  auto target = paper(2);
  CDeviceContext dc(target.get());
  ASSERT_TRUE(dc.bitBlt({5, 5, 7, 7}, from, {}));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(target->pixel(10 + x, 10 + y), source->pixel(x, y)) << x << "," << y;
  ASSERT_TRUE(dc.alphaBlend({20, 5, 22, 7}, from, source->logicalBounds(), {255, true}));
  EXPECT_EQ(target->pixel(41, 11), source->pixel(1, 1)) << "a same-sized blend is exact too";

  auto coarse = paper(1);
  CDeviceContext onCoarse(coarse.get());
  ASSERT_TRUE(onCoarse.bitBlt({5, 5, 7, 7}, from, {}));
  EXPECT_EQ(inkBounds(*coarse), (Rect{5, 5, 7, 7})) << "two units, two pixels at scale 1";
}

// Glyphs are rendered at the scale: twice as tall in pixels, while the text measures alike in
// units, so that layouts do not change with the display. Glyphs of fallback fonts (the Chinese)
// too.
TEST(DrawingScaleTest, TextIsRenderedAtTheScaleAndMeasuredInUnits) {
  const CFontService plain(96);
  const CFontService sharp(96, CFontService::kWineFontFolder, 2);
  std::optional<CFont> small = plain.open({"Tahoma", 12, false, false});
  std::optional<CFont> large = sharp.open({"Tahoma", 12, false, false});
  ASSERT_TRUE(small && large);
  EXPECT_EQ(small->pixelHeight(), large->pixelHeight());
  EXPECT_EQ(large->scale(), 2);
  EXPECT_NEAR(large->lineHeight(), small->lineHeight(), 1);
  for (const std::string text : {"Address 127.0.0.1", "\u5408\u8ba1 25"})
    EXPECT_NEAR(*large->textWidth(text), *small->textWidth(text), 3) << text;

  const auto drawn = [](const CFont& font, int scale, const std::string& text) {
    auto surface = paper(scale);
    CDeviceContext dc(surface.get());
    dc.selectFont(&font);
    dc.setTextColor(kInk);
    dc.setBkMode(BkMode::kTransparent);
    dc.drawText(text, {10, 10, 90, 50}, kDtLeft);
    return inkBounds(*surface);
  };
  for (const std::string text : {"Hg", "\u4e2d\u6587"}) {
    const Rect once = drawn(*small, 1, text);
    const Rect twice = drawn(*large, 2, text);
    EXPECT_NEAR(twice.height(), 2 * once.height(), 2) << text;
    EXPECT_NEAR(twice.width(), 2 * once.width(), 3) << text;
    EXPECT_NEAR(twice.top, 2 * once.top, 2) << text;
    EXPECT_NEAR(twice.left, 2 * once.left, 2) << text;
  }
}

}  // namespace
}  // namespace pocketeye
