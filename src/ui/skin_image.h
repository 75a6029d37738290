#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "gfx/dib_section.h"

namespace pocketeye {

// A decoded skin picture: a 32-bit DIB section of the PNG's size, top-down rows of straight
// (not premultiplied) ARGB, owned by the one control that loaded it.
class CSkinImage {
 public:
  explicit CSkinImage(std::unique_ptr<CDibSection> bitmap) : bitmap_(std::move(bitmap)) {}

  int width() const { return bitmap_->width(); }
  int height() const { return bitmap_->height(); }
  const CDibSection& bitmap() const { return *bitmap_; }
  // For the drawing context, which selects surfaces it may write to; skin images are only read.
  CDibSection& surface() const { return *bitmap_; }

 private:
  std::unique_ptr<CDibSection> bitmap_;
};

// PNG bytes as a skin image. None when the bytes are not a PNG with a usable header. A PNG
// whose header reads but whose pixels do not convert (twice tried) gives a fully transparent
// image of the header's size, so that the control keeps its layout.
std::optional<CSkinImage> decodeSkinImage(std::span<const uint8_t> bytes);

// The built-in skin image of that number (resource type PNG); none when it is missing or does
// not decode.
std::optional<CSkinImage> loadSkinImageResource(uint16_t number);

}  // namespace pocketeye
