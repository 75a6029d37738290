#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "platform/drawing_color.h"
#include "platform/drawing_rect.h"

namespace pocketeye {

// A device-independent bitmap section: top-down rows, either 32-bit ARGB (0xAARRGGBB
// little-endian, straight alpha) or 16-bit RGB565 (little-endian). Rows follow without gaps unless
// a row alignment asks for each row to start at a multiple of it (converters that write whole
// blocks of pixels need that).
class CDibSection {
 public:
  enum class Format { kArgb32, kRgb565 };

  static constexpr int kMaxSide = 16384;

  // Nothing when a side is not between 1 and kMaxSide. Pixels start as zero. The row alignment is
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

  int width_;
  int height_;
  Format format_;
  std::size_t stride_;
  std::vector<uint8_t> bits_;
};

}  // namespace pocketeye
