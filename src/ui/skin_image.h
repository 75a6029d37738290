#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "gfx/dib_section.h"
#include "gfx/drawing_rect.h"

namespace pocketeye {

class CDeviceContext;

// A decoded skin picture: a 32-bit DIB section of the PNG's size, top-down rows of straight
// (not premultiplied) ARGB, owned by the one control that loaded it. A picture drawn at two or
// three times the image's size has that scale; its size is the image's own.
class CSkinImage {
 public:
  explicit CSkinImage(std::unique_ptr<CDibSection> bitmap) : bitmap_(std::move(bitmap)) {}

  int width() const { return bitmap_->logicalSize().cx; }
  int height() const { return bitmap_->logicalSize().cy; }
  const CDibSection& bitmap() const { return *bitmap_; }
  // For the drawing context, which selects surfaces it may write to; skin images are only read.
  CDibSection& surface() const { return *bitmap_; }

  // The picture to draw over that many device pixels: this one, or, where it would be enlarged
  // by more than half again (a dialog laid out for a whole monitor), the built-in image drawn
  // at the smallest larger scale that covers them, else the largest; that one is loaded once.
  const CSkinImage& drawnFor(Size devicePixels) const;

 private:
  // It tells the image its number, from which the larger drawings load.
  friend std::optional<CSkinImage> loadSkinImageResource(uint16_t number, int pixelScale);

  std::unique_ptr<CDibSection> bitmap_;
  std::optional<uint16_t> number_;
  mutable std::unique_ptr<CSkinImage> larger_;
};

// Draws the image over the rectangle with its alpha, from the picture drawnFor that place.
void drawSkinImage(CDeviceContext& dc, const Rect& place, const CSkinImage& image);

// PNG bytes as a skin image. None when the bytes are not a PNG with a usable header. A PNG
// whose header reads but whose pixels do not convert (twice tried) gives a fully transparent
// image of the header's size, so that the control keeps its layout.
std::optional<CSkinImage> decodeSkinImage(std::span<const uint8_t> bytes);

// The built-in skin image of that number (resource type PNG); none when it is missing or does
// not decode. It is the picture drawn for the window system's pixel scale: the one drawn at the
// scale or the next larger, else the largest there is.
std::optional<CSkinImage> loadSkinImageResource(uint16_t number);
// The same for a screen of that pixel scale.
std::optional<CSkinImage> loadSkinImageResource(uint16_t number, int pixelScale);

}  // namespace pocketeye
