#include "media/picture_writer.h"

#include <algorithm>
#include <cstring>

namespace pocketeye {

namespace {

constexpr std::size_t kBytesPerPixel = 2;

std::size_t rowBytes(int32_t width) {
  return static_cast<std::size_t>(width) * kBytesPerPixel;
}

uint16_t* rowPixels(std::span<uint8_t> rows, std::size_t stride, int32_t row) {
  return reinterpret_cast<uint16_t*>(rows.data() + static_cast<std::size_t>(row) * stride);
}

}  // namespace

void copyPackedIntoRows(std::span<const uint8_t> pixels, int32_t width, int32_t height,
                        std::span<uint8_t> rows, std::size_t stride) {
  const std::size_t bytes = rowBytes(width);
  for (int32_t row = 0; row < height; ++row) {
    std::memcpy(rows.data() + static_cast<std::size_t>(row) * stride,
                pixels.data() + static_cast<std::size_t>(row) * bytes, bytes);
  }
}

void copyRowsIntoPacked(std::span<const uint8_t> rows, std::size_t stride, int32_t width,
                        int32_t height, std::span<uint8_t> pixels) {
  const std::size_t bytes = rowBytes(width);
  for (int32_t row = 0; row < height; ++row) {
    std::memcpy(pixels.data() + static_cast<std::size_t>(row) * bytes,
                rows.data() + static_cast<std::size_t>(row) * stride, bytes);
  }
}

void turnRows(std::span<uint8_t> rows, std::size_t stride, int32_t width, int32_t height) {
  const auto pixels = static_cast<std::ptrdiff_t>(width);
  for (int32_t top = 0, bottom = height - 1; top <= bottom; ++top, --bottom) {
    uint16_t* upper = rowPixels(rows, stride, top);
    uint16_t* lower = rowPixels(rows, stride, bottom);
    if (top == bottom) {
      std::reverse(upper, upper + pixels);
      break;
    }
    std::swap_ranges(upper, upper + pixels, lower);
    std::reverse(upper, upper + pixels);
    std::reverse(lower, lower + pixels);
  }
}

}  // namespace pocketeye
