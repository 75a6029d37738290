#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "gfx/dib_section.h"

namespace pocketeye {

// PNG bytes as a 32-bit DIB section of the picture's size: top-down rows of 0xAARRGGBB with the
// alpha straight, as the skin's alpha blends expect. None for bytes that do not decode.
std::unique_ptr<CDibSection> decodePngImage(std::span<const uint8_t> bytes);

// The built-in skin image of that number (resource type PNG), decoded; none when it is missing
// or does not decode.
std::unique_ptr<CDibSection> loadPngResource(int number);

}  // namespace pocketeye
