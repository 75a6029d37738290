#include "test_pattern.h"

#include <array>

namespace pocketeye::recorder_sim {

namespace {

constexpr std::size_t kBars = 8;
using Colour = std::array<uint8_t, 3>;

constexpr std::array<Colour, kBars> kBarColours{{{255, 255, 255},
                                                 {255, 255, 0},
                                                 {0, 255, 255},
                                                 {0, 255, 0},
                                                 {255, 0, 255},
                                                 {255, 0, 0},
                                                 {0, 0, 255},
                                                 {0, 0, 0}}};

const Colour& colourAt(uint32_t x, PictureSize size, uint32_t cameraId) {
  const std::size_t bar = std::size_t{x} * kBars / size.width;
  return kBarColours[(bar + cameraId % kBars) % kBars];
}

}  // namespace

std::vector<uint8_t> colourBars(PictureSize size, uint32_t cameraId) {
  std::vector<uint8_t> row;
  row.reserve(std::size_t{size.width} * 3);
  for (uint32_t x = 0; x < size.width; ++x) {
    const Colour& colour = colourAt(x, size, cameraId);
    row.insert(row.end(), colour.begin(), colour.end());
  }
  std::vector<uint8_t> picture;
  picture.reserve(row.size() * size.height);
  for (uint32_t y = 0; y < size.height; ++y)
    picture.insert(picture.end(), row.begin(), row.end());
  return picture;
}

}  // namespace pocketeye::recorder_sim
