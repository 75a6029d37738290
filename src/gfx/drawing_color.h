#pragma once

#include <cstdint>

namespace pocketeye {

// GDI's COLORREF: 0x00BBGGRR.
using ColorRef = uint32_t;

constexpr ColorRef rgb(uint8_t red, uint8_t green, uint8_t blue) {
  return static_cast<ColorRef>(red) | (static_cast<ColorRef>(green) << 8) |
         (static_cast<ColorRef>(blue) << 16);
}
inline constexpr ColorRef kWhite = rgb(0xFF, 0xFF, 0xFF);

constexpr uint8_t redOf(ColorRef color) {
  return static_cast<uint8_t>(color & 0xFFU);
}
constexpr uint8_t greenOf(ColorRef color) {
  return static_cast<uint8_t>((color >> 8) & 0xFFU);
}
constexpr uint8_t blueOf(ColorRef color) {
  return static_cast<uint8_t>((color >> 16) & 0xFFU);
}

// A pixel of a 32-bit surface as one number: 0xAARRGGBB, alpha straight (not premultiplied).
using Argb = uint32_t;

constexpr uint8_t kOpaqueAlpha = 0xFF;

constexpr Argb argb(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue) {
  return (static_cast<Argb>(alpha) << 24) | (static_cast<Argb>(red) << 16) |
         (static_cast<Argb>(green) << 8) | static_cast<Argb>(blue);
}
constexpr uint8_t alphaOf(Argb pixel) {
  return static_cast<uint8_t>(pixel >> 24);
}
constexpr uint8_t argbRed(Argb pixel) {
  return static_cast<uint8_t>((pixel >> 16) & 0xFFU);
}
constexpr uint8_t argbGreen(Argb pixel) {
  return static_cast<uint8_t>((pixel >> 8) & 0xFFU);
}
constexpr uint8_t argbBlue(Argb pixel) {
  return static_cast<uint8_t>(pixel & 0xFFU);
}

constexpr Argb opaqueArgb(ColorRef color) {
  return argb(kOpaqueAlpha, redOf(color), greenOf(color), blueOf(color));
}

// RGB565 keeps the top bits of each channel, as GDI's 32-to-16-bit blits truncate.
constexpr uint16_t toRgb565(Argb pixel) {
  return static_cast<uint16_t>(((argbRed(pixel) >> 3) << 11) | ((argbGreen(pixel) >> 2) << 5) |
                               (argbBlue(pixel) >> 3));
}

// Widens by repeating the top bits, so 0x1F gives 0xFF and 0 gives 0.
constexpr Argb fromRgb565(uint16_t pixel) {
  const auto red5 = static_cast<uint8_t>((pixel >> 11) & 0x1FU);
  const auto green6 = static_cast<uint8_t>((pixel >> 5) & 0x3FU);
  const auto blue5 = static_cast<uint8_t>(pixel & 0x1FU);
  return argb(kOpaqueAlpha, static_cast<uint8_t>((red5 << 3) | (red5 >> 2)),
              static_cast<uint8_t>((green6 << 2) | (green6 >> 4)),
              static_cast<uint8_t>((blue5 << 3) | (blue5 >> 2)));
}

}  // namespace pocketeye
