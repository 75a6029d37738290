#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "gfx/device_context.h"
#include "resources/resource_table.h"
#include "ui/memory_dc.h"
#include "ui/skin_image.h"

namespace pocketeye {
namespace {

constexpr std::size_t kHeaderEnd = 33;  // signature and the whole IHDR chunk

std::vector<uint8_t> resourceBytes(int number) {
  const auto bytes = findResource(ResourceType::Png, number);
  EXPECT_TRUE(bytes.has_value()) << number;
  return bytes ? std::vector<uint8_t>(bytes->begin(), bytes->end()) : std::vector<uint8_t>{};
}

bool fullyTransparent(const CDibSection& bitmap) {
  for (int y = 0; y < bitmap.height(); ++y) {
    for (int x = 0; x < bitmap.width(); ++x) {
      if (bitmap.pixel(x, y) != 0) return false;
    }
  }
  return true;
}

TEST(SkinImageTest, ResourceDecodesAtThePngSizeWithStraightAlpha) {
  const std::optional<CSkinImage> image = loadSkinImageResource(1);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width(), 143);
  EXPECT_EQ(image->height(), 146);
  EXPECT_EQ(image->bitmap().format(), CDibSection::Format::kArgb32);
  EXPECT_FALSE(fullyTransparent(image->bitmap()));
}

// Drawn larger for a screen of more pixels, and of the same size in its units: the picture drawn
// at the scale, else the next larger, else the largest.
TEST(SkinImageTest, AScreensPixelScaleGetsThePictureDrawnForIt) {
  for (const auto& [screenScale, drawnScale] :
       std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {3, 3}, {4, 3}, {6, 3}}) {
    const std::optional<CSkinImage> image = loadSkinImageResource(1, screenScale);
    ASSERT_TRUE(image.has_value()) << screenScale;
    EXPECT_EQ(image->bitmap().scale(), drawnScale) << screenScale;
    EXPECT_EQ(image->bitmap().width(), 143 * drawnScale) << screenScale;
    EXPECT_EQ(image->width(), 143) << screenScale;
    EXPECT_EQ(image->height(), 146) << screenScale;
  }
}

// Laid out far larger than drawn (a dialog on a whole monitor), the picture comes from the
// skin's drawing that covers the place, so that it is not blown up into blocks; a little larger,
// it stays as it is.
TEST(SkinImageTest, APlaceFarLargerThanThePictureTakesALargerDrawing) {
  for (const auto& [pixels, drawnScale] : std::vector<std::pair<Size, int>>{
           {{143, 146}, 1}, {{210, 210}, 1}, {{286, 292}, 2}, {{143, 300}, 3}, {{1000, 1000}, 3}}) {
    const std::optional<CSkinImage> image = loadSkinImageResource(1, 1);
    ASSERT_TRUE(image.has_value());
    const CSkinImage& drawn = image->drawnFor(pixels);
    EXPECT_EQ(drawn.bitmap().scale(), drawnScale) << pixels.cx << "x" << pixels.cy;
    EXPECT_EQ(drawn.width(), 143) << "the same image in its units";
    EXPECT_EQ(&image->drawnFor(pixels), &drawn) << "loaded once";
  }
  // An image of bytes alone has no other drawing.
  const auto bytes = findResource(ResourceType::Png, 1);
  ASSERT_TRUE(bytes);
  const std::optional<CSkinImage> decoded = decodeSkinImage(*bytes);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(&decoded->drawnFor({1000, 1000}), &*decoded);
}

TEST(SkinImageTest, MissingResourceGivesNone) {
  EXPECT_FALSE(loadSkinImageResource(647).has_value());
  EXPECT_FALSE(loadSkinImageResource(0xFFFF).has_value());
}

TEST(SkinImageTest, PixelsThatDoNotConvertGiveATransparentImageOfTheHeaderSize) {
  std::vector<uint8_t> bytes = resourceBytes(1);
  ASSERT_GT(bytes.size(), kHeaderEnd);
  std::fill(bytes.begin() + kHeaderEnd, bytes.end(), uint8_t{0x5A});
  const std::optional<CSkinImage> image = decodeSkinImage(bytes);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width(), 143);
  EXPECT_EQ(image->height(), 146);
  EXPECT_TRUE(fullyTransparent(image->bitmap()));
}

TEST(SkinImageTest, BytesWithoutAPngHeaderGiveNone) {
  const std::vector<uint8_t> png = resourceBytes(1);
  std::vector<uint8_t> notPng = png;
  notPng[1] = 'J';
  std::vector<uint8_t> zeroWidth = png;
  std::fill(zeroWidth.begin() + 16, zeroWidth.begin() + 20, uint8_t{0});
  const std::vector<uint8_t> truncated(png.begin(), png.begin() + 20);
  for (const std::vector<uint8_t>& bytes : {notPng, zeroWidth, truncated, std::vector<uint8_t>{}})
    EXPECT_FALSE(decodeSkinImage(bytes).has_value());
}

class MemoryDcTest : public ::testing::Test {
 protected:
  MemoryDcTest() : surface(CDibSection::create(40, 30, CDibSection::Format::kArgb32)) {
    target.selectBitmap(surface.get());
    target.fillRect({0, 0, 40, 30}, kBlue);
    target.setViewportOrigin({5, 4});
  }

  static constexpr ColorRef kBlue = rgb(0, 0, 255);
  static constexpr ColorRef kRed = rgb(255, 0, 0);
  std::unique_ptr<CDibSection> surface;
  CDeviceContext target;
};

TEST_F(MemoryDcTest, DrawingReachesTheTargetOnlyWhenItEnds) {
  {
    CMemoryDC memory(target, {10, 10, 20, 20}, CMemoryDC::Start::kCopyTarget);
    ASSERT_TRUE(memory.offScreen());
    memory.fillRect({12, 12, 14, 14}, kRed);
    EXPECT_EQ(surface->pixel(5 + 12, 4 + 12), opaqueArgb(kBlue));
    memory.end();
    EXPECT_EQ(surface->pixel(5 + 12, 4 + 12), opaqueArgb(kRed));
    memory.fillRect({15, 15, 17, 17}, kRed);
  }
  EXPECT_EQ(surface->pixel(5 + 15, 4 + 15), opaqueArgb(kBlue)) << "drawn after the end";
  EXPECT_EQ(surface->pixel(5 + 10, 4 + 10), opaqueArgb(kBlue)) << "copied target kept";
}

TEST_F(MemoryDcTest, StartsFilledWithTheTargetsBackgroundColour) {
  target.setBkColor(kRed);
  { CMemoryDC memory(target, {0, 0, 4, 4}, CMemoryDC::Start::kFillBackground); }
  EXPECT_EQ(surface->pixel(5, 4), opaqueArgb(kRed));
  EXPECT_EQ(surface->pixel(5 + 4, 4 + 4), opaqueArgb(kBlue));
}

TEST_F(MemoryDcTest, EmptyRectangleCoversTheClipBox) {
  target.setClipRect(Rect{8, 8, 12, 10});
  CMemoryDC memory(target, {}, CMemoryDC::Start::kBlank);
  EXPECT_EQ(memory.rect(), (Rect{3, 4, 7, 6}));
}

TEST(MemoryDcWithoutSurfaceTest, DrawsStraightIntoTheTarget) {
  CDeviceContext target;
  CMemoryDC memory(target, {0, 0, 10, 10}, CMemoryDC::Start::kBlank);
  EXPECT_FALSE(memory.offScreen());
  EXPECT_EQ(memory.bitmap(), nullptr);
}

}  // namespace
}  // namespace pocketeye
