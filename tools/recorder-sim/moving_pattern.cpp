#include "moving_pattern.h"

#include <algorithm>
#include <cstring>

namespace pocketeye::recorder_sim {

namespace {

constexpr std::size_t kBars = 8;
using Yuv = std::array<uint8_t, 3>;

// White, yellow, cyan, green, magenta, red, blue, black in studio-range BT.601.
constexpr std::array<Yuv, kBars> kBarColours{{{235, 128, 128},
                                              {210, 16, 146},
                                              {170, 166, 16},
                                              {145, 54, 34},
                                              {106, 202, 222},
                                              {81, 90, 240},
                                              {41, 240, 110},
                                              {16, 128, 128}}};
constexpr Yuv kSquareColour{128, 128, 128};

// Pixels per picture, in luma samples; even, so that chroma moves with it.
uint32_t stepOf(PictureSize size) {
  return std::max<uint32_t>(2, size.width / 100 * 2);
}

// A position that runs from 0 to span and back.
uint32_t bounce(uint64_t travelled, uint32_t span) {
  if (span == 0) return 0;
  const uint64_t at = travelled % (2 * uint64_t{span});
  return static_cast<uint32_t>(at <= span ? at : 2 * uint64_t{span} - at);
}

void fill(uint8_t* row, uint32_t count, uint8_t value) {
  std::memset(row, value, count);
}

}  // namespace

MovingPattern::MovingPattern(PictureSize size, uint32_t cameraId) : size_(size) {
  for (std::size_t plane = 0; plane < 3; ++plane) {
    const uint32_t width = plane == 0 ? size.width : size.width / 2;
    std::vector<uint8_t>& row = barRows_[plane];
    row.resize(2 * std::size_t{width});
    for (std::size_t x = 0; x < row.size(); ++x) {
      const std::size_t bar = x % width * kBars / width;
      row[x] = kBarColours[(bar + cameraId % kBars) % kBars][plane];
    }
  }
}

void MovingPattern::paint(uint64_t frame, const YuvPlanes& planes) const {
  paintBars(frame, planes);
  paintSquare(frame, planes);
}

void MovingPattern::paintBars(uint64_t frame, const YuvPlanes& planes) const {
  const uint32_t offset = static_cast<uint32_t>(frame * stepOf(size_) % size_.width);
  for (std::size_t plane = 0; plane < 3; ++plane) {
    const uint32_t shift = plane == 0 ? 0 : 1;
    const uint32_t width = size_.width >> shift;
    const uint32_t height = size_.height >> shift;
    const uint8_t* source = barRows_[plane].data() + (offset >> shift);
    for (uint32_t y = 0; y < height; ++y)
      std::memcpy(planes.data[plane] + std::ptrdiff_t{y} * planes.stride[plane], source, width);
  }
}

void MovingPattern::paintSquare(uint64_t frame, const YuvPlanes& planes) const {
  const uint32_t side = std::max<uint32_t>(2, size_.height / 4 / 2 * 2);
  const uint32_t left = bounce(frame * stepOf(size_), size_.width - side) / 2 * 2;
  const uint32_t top = bounce(frame * stepOf(size_) / 2, size_.height - side) / 2 * 2;
  for (std::size_t plane = 0; plane < 3; ++plane) {
    const uint32_t shift = plane == 0 ? 0 : 1;
    for (uint32_t y = top >> shift; y < (top + side) >> shift; ++y) {
      fill(planes.data[plane] + std::ptrdiff_t{y} * planes.stride[plane] + (left >> shift),
           side >> shift, kSquareColour[plane]);
    }
  }
}

}  // namespace pocketeye::recorder_sim
