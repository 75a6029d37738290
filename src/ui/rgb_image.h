#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

namespace pocketeye {

// A 24-bit picture: red, green and blue bytes, rows top to bottom without padding.
class CRgbImage {
 public:
  static constexpr std::size_t kBytesPerPixel = 3;

  // The snapshot's colours from RGB565 pixels (little-endian 16-bit, rows top to bottom): each
  // channel scaled to 0..255 and cut toward zero (r5 x 255 / 31), which leaves a few values one
  // below the bit-repeating widening the screen uses.
  static CRgbImage fromRgb565(std::span<const uint8_t> pixels, int width, int height);
  static std::array<uint8_t, 3> rgbOf(uint16_t pixel);

  CRgbImage(std::vector<uint8_t> bytes, int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  std::size_t byteSize() const { return bytes_.size(); }
  std::span<const uint8_t> bytes() const { return bytes_; }

  // Writes the picture in the format named ("jpg", in any case; quality 100); false for another
  // format or when the file could not be written.
  bool save(const std::filesystem::path& file, std::string_view format) const;

 private:
  std::vector<uint8_t> bytes_;
  int width_;
  int height_;
};

}  // namespace pocketeye
