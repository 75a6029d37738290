#pragma once

#include <cstdint>
#include <vector>

#include "gfx/dib_section.h"

namespace pocketeye {

inline constexpr uint16_t kRed565 = 0xF800;
inline constexpr uint16_t kGreen565 = 0x07E0;
inline constexpr uint16_t kBlue565 = 0x001F;
inline constexpr uint16_t kWhite565 = 0xFFFF;
inline constexpr uint16_t kBlack565 = 0x0000;

// An RGB565 picture as the decoders deliver it: rows top to bottom without gaps, little-endian.
inline std::vector<uint8_t> solidPicture(int width, int height, uint16_t colour) {
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 2);
  for (int i = 0; i < width * height; ++i) {
    bytes.push_back(static_cast<uint8_t>(colour & 0xFFU));
    bytes.push_back(static_cast<uint8_t>(colour >> 8));
  }
  return bytes;
}

inline void setPixel565(std::vector<uint8_t>& picture, int width, int x, int y, uint16_t colour) {
  const auto at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)) *
                  2;
  picture[at] = static_cast<uint8_t>(colour & 0xFFU);
  picture[at + 1] = static_cast<uint8_t>(colour >> 8);
}

inline uint16_t pixel565(const CDibSection& surface, int x, int y) {
  const std::size_t at = surface.byteOffset(x, y);
  return static_cast<uint16_t>(surface.bits()[at] | (surface.bits()[at + 1] << 8));
}

}  // namespace pocketeye
