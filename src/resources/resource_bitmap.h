#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace pocketeye {

// A bitmap resource decoded: 32-bit 0xAARRGGBB pixels, rows top to bottom without gaps.
struct ResourceBitmap {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint32_t> pixels;
};

// Decodes a BMP file of the resource kind: 40-byte info header, 32 bits per pixel, no
// compression, rows bottom to top (positive height) or top to bottom (negative height). None for
// anything else or when the pixels do not fit the file.
std::optional<ResourceBitmap> decodeBitmap(std::span<const std::uint8_t> file);

// The built-in bitmap of that number, decoded; none when it is missing or does not decode.
std::optional<ResourceBitmap> loadBitmap(int number);

}  // namespace pocketeye
