#include "pages/transaction_overlay.h"

#include <gtest/gtest.h>

#include <memory>

#include "gfx/device_context.h"
#include "gfx/dib_section.h"

namespace pocketeye {
namespace {

constexpr Size kSurface{352, 288};
constexpr ColorRef kYellow = rgb(0xFF, 0xFF, 0x00);
constexpr Argb kBlack = 0xFF000000;

TransactionText transaction(const std::string& body) {
  TransactionText text;
  text.cameraId = 7;
  text.text = body;
  return text;
}

OsdStyleSettings yellowOnBlue(int opacity) {
  OsdStyleSettings style;
  style.fontName = "DejaVu Sans";
  style.size = 12;
  style.textColour = kYellow;
  style.backgroundColour = rgb(0, 0, 0xFF);
  style.opacity = opacity;
  style.edge = 0;
  return style;
}

class TransactionOverlayTest : public ::testing::Test {
 protected:
  TransactionOverlayTest()
      : surface_(CDibSection::create(kSurface.cx, kSurface.cy, CDibSection::Format::kRgb565)),
        dc_(surface_.get()) {}

  // How many pixels inside and outside the area changed from black, and how many are the text's.
  struct Counts {
    int inside = 0;
    int outside = 0;
    int text = 0;
  };
  Counts count(const Rect& area) const {
    Counts counts;
    for (int y = 0; y < kSurface.cy; ++y) {
      for (int x = 0; x < kSurface.cx; ++x) {
        const Argb pixel = surface_->pixel(x, y);
        if (pixel == kBlack) continue;
        (area.contains(x, y) ? counts.inside : counts.outside) += 1;
        if (pixel == opaqueArgb(kYellow)) ++counts.text;
      }
    }
    return counts;
  }

  CFontService fonts_;
  CTransactionOverlay overlay_{fonts_};
  std::unique_ptr<CDibSection> surface_;
  CDeviceContext dc_;
  const PicturePlacement whole_{{0, 0, 352, 288}, {0, 0, 352, 288}};
};

// Flush in the corner: no strip of the picture shows between the box and the picture's edges.
TEST_F(TransactionOverlayTest, TheDefaultRectangleIsThePicturesLowerLeftCorner) {
  const TransactionText text = transaction("POS 1\r\nTotal 4.30");
  overlay_.draw(dc_, text, yellowOnBlue(128), whole_);
  const Rect box = CTransactionOverlay::boxFor(text, {60, 40}, whole_);
  EXPECT_EQ(box, (Rect{0, 288 - 48, 68, 288}));
  const Counts counts = count({0, 288 / 2, 352 / 2, 288});
  EXPECT_GT(counts.inside, 500);
  EXPECT_GT(counts.text, 50);
  EXPECT_EQ(counts.outside, 0);
  const Argb background = surface_->pixel(0, 287);
  EXPECT_NE(background, kBlack);
  for (const Point corner : {Point{0, 250}, Point{3, 250}, Point{30, 287}, Point{30, 284}})
    EXPECT_EQ(surface_->pixel(corner.x, corner.y), background) << corner.x << "," << corner.y;
}

TEST_F(TransactionOverlayTest, AGivenRectangleMovesWithThePictureAndTheZoom) {
  TransactionText text = transaction("Total");
  text.useDefaultRect = 0;
  text.left = 100;
  text.top = 80;
  text.right = 300;
  text.bottom = 120;
  // The picture drawn at half its size.
  const PicturePlacement half{{0, 0, 352, 288}, {0, 0, 176, 144}};
  EXPECT_EQ(CTransactionOverlay::boxFor(text, {10, 10}, half), (Rect{50, 40, 150, 60}));
  // Magnified twice around the middle: (88, 72) is the top-left corner shown.
  const PicturePlacement zoomed{{88, 72, 264, 216}, {0, 0, 352, 288}};
  EXPECT_EQ(CTransactionOverlay::boxFor(text, {10, 10}, zoomed), (Rect{24, 16, 424, 96}));
  // The box grows to the text when the rectangle is smaller.
  EXPECT_EQ(CTransactionOverlay::boxFor(text, {250, 60}, half), (Rect{50, 40, 304, 104}));

  overlay_.draw(dc_, text, yellowOnBlue(255), zoomed);
  const Counts counts = count({24, 16, 352, 96});
  EXPECT_EQ(counts.outside, 0);
  EXPECT_GT(counts.text, 20);
  // The picture's edge cuts the box.
  EXPECT_NE(surface_->pixel(351, 50), kBlack);
}

TEST_F(TransactionOverlayTest, NothingIsDrawnForAnEmptyTextOrOutsideThePicture) {
  overlay_.draw(dc_, transaction(""), yellowOnBlue(255), whole_);
  TransactionText away = transaction("Total");
  away.useDefaultRect = 0;
  away.left = 400;
  away.top = 300;
  overlay_.draw(dc_, away, yellowOnBlue(255), whole_);
  EXPECT_EQ(count({}).outside, 0);
}

TEST_F(TransactionOverlayTest, EdgeOutlinesTheTextAndNoOpacityLeavesThePictureBehindIt) {
  auto white = CDibSection::create(kSurface.cx, kSurface.cy, CDibSection::Format::kRgb565);
  std::fill(white->bits().begin(), white->bits().end(), uint8_t{0xFF});
  CDeviceContext dc(white.get());
  OsdStyleSettings style = yellowOnBlue(0);
  style.edge = 1;
  overlay_.draw(dc, transaction("Total"), style, whole_);
  int outline = 0;
  int yellow = 0;
  for (int y = 0; y < kSurface.cy; ++y) {
    for (int x = 0; x < kSurface.cx; ++x) {
      if (white->pixel(x, y) == kBlack) ++outline;
      if (white->pixel(x, y) == opaqueArgb(kYellow)) ++yellow;
    }
  }
  EXPECT_GT(outline, 20);
  EXPECT_GT(yellow, 20);
  // No background: away from the letters the picture stays white.
  EXPECT_EQ(white->pixel(5, 200), opaqueArgb(kWhite));
}

}  // namespace
}  // namespace pocketeye
