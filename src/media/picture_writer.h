#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "gfx/drawing_rect.h"

namespace pocketeye {

// The rows of the surfaces pictures are written into start at multiples of this many bytes (32
// RGB565 pixels): libswscale's vector converters write whole blocks of pixels, which then neither
// run into the next row nor past the surface, nor leave a row's end unwritten.
inline constexpr std::size_t kPictureRowAlignment = 64;

// Writes a picture as RGB565, scaled to size (bilinear, its own size untouched), into rows top to
// bottom, stride bytes apart (a multiple of kPictureRowAlignment and at least size.cx x 2 bytes);
// false when it could not. A decoded picture travels to its channel's surface this way, written
// only once: at the size of the cell that shows it, it needs no second stretch on the screen.
using PictureWriter = std::function<bool(std::span<uint8_t> rows, std::size_t stride, Size size)>;

// Copies tightly packed RGB565 pixels of width x height into rows stride bytes apart, or back.
void copyPackedIntoRows(std::span<const uint8_t> pixels, int32_t width, int32_t height,
                        std::span<uint8_t> rows, std::size_t stride);
void copyRowsIntoPacked(std::span<const uint8_t> rows, std::size_t stride, int32_t width,
                        int32_t height, std::span<uint8_t> pixels);

// Turns a picture in rows stride bytes apart by 180 degrees, in place.
void turnRows(std::span<uint8_t> rows, std::size_t stride, int32_t width, int32_t height);

}  // namespace pocketeye
