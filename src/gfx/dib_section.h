#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "gfx/drawing_color.h"
#include "gfx/drawing_rect.h"

namespace pocketeye {

// A device-independent bitmap section: top-down rows, either 32-bit ARGB (0xAARRGGBB
// little-endian, straight alpha) or 16-bit RGB565 (little-endian). Rows follow without gaps unless
// a row alignment asks for each row to start at a multiple of it (converters that write whole
// blocks of pixels need that).
//
// Its scale is how many pixels it has for each unit a drawing context draws in: a screen drawn
// at twice its size for a display of high resolution has scale 2, and so do the surfaces drawn
// onto it. Width, height and bounds are in pixels; the logical ones in drawing units.
class CDibSection {
 public:
  enum class Format { kArgb32, kRgb565 };

  static constexpr int kMaxSide = 16384;

  // Nothing when a side is not between 1 and kMaxSide, or without the memory. Pixels start as
  // zero. The row alignment is
  // in bytes, a power of two.
  static std::unique_ptr<CDibSection> create(int width, int height, Format format,
                                             std::size_t rowAlignment = 1);

  int width() const { return width_; }
  int height() const { return height_; }
  Format format() const { return format_; }
  int bitsPerPixel() const;
  std::size_t stride() const;
  std::size_t bytesPerPixel() const;
  // Where the pixel's bytes start in bits().
  std::size_t byteOffset(int x, int y) const;
  Rect bounds() const { return {0, 0, width_, height_}; }

  // Pixels per drawing unit, 1 unless set.
  int scale() const { return scale_; }
  void setScale(int scale) { scale_ = scale < 1 ? 1 : scale; }
  Size logicalSize() const { return {width_ / scale_, height_ / scale_}; }
  Rect logicalBounds() const { return {0, 0, width_ / scale_, height_ / scale_}; }

  // The pixel memory, for those who write pictures straight into it.
  std::span<uint8_t> bits() { return bits_; }
  std::span<const uint8_t> bits() const { return bits_; }

  // Copies the pixels of the area (clipped to the bounds) from a surface of the same size and
  // format, row by row; false for another size or format.
  bool copyArea(const CDibSection& source, const Rect& area);

  // In-bounds coordinates only; a 16-bit pixel reads as opaque.
  Argb pixel(int x, int y) const;
  void setPixel(int x, int y, Argb value);

  // Saves the colours (alpha dropped) as an 8-bit RGB PNG; false when the file cannot be written.
  bool saveAsPng(const std::filesystem::path& file) const;

 private:
  CDibSection(int width, int height, Format format, std::size_t rowAlignment);

  static constexpr std::size_t kArgbBytes = 4;
  static constexpr std::size_t kRgb565Bytes = 2;

  int width_;
  int height_;
  Format format_;
  int scale_ = 1;
  std::size_t stride_;
  std::vector<uint8_t> bits_;
};

// Inline: the drawing layer reaches every pixel through these.
inline std::size_t CDibSection::bytesPerPixel() const {
  return format_ == Format::kArgb32 ? kArgbBytes : kRgb565Bytes;
}

inline std::size_t CDibSection::stride() const {
  return stride_;
}

inline std::size_t CDibSection::byteOffset(int x, int y) const {
  return static_cast<std::size_t>(y) * stride_ + static_cast<std::size_t>(x) * bytesPerPixel();
}

inline Argb CDibSection::pixel(int x, int y) const {
  const uint8_t* at = &bits_[byteOffset(x, y)];
  if (format_ == Format::kRgb565) return fromRgb565(static_cast<uint16_t>(at[0] | (at[1] << 8)));
  return static_cast<Argb>(at[0]) | (static_cast<Argb>(at[1]) << 8) |
         (static_cast<Argb>(at[2]) << 16) | (static_cast<Argb>(at[3]) << 24);
}

inline void CDibSection::setPixel(int x, int y, Argb value) {
  uint8_t* at = &bits_[byteOffset(x, y)];
  if (format_ == Format::kRgb565) {
    const uint16_t packed = toRgb565(value);
    at[0] = static_cast<uint8_t>(packed & 0xFFU);
    at[1] = static_cast<uint8_t>(packed >> 8);
    return;
  }
  at[0] = argbBlue(value);
  at[1] = argbGreen(value);
  at[2] = argbRed(value);
  at[3] = alphaOf(value);
}

}  // namespace pocketeye
