#include "moving_pattern.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace pocketeye::recorder_sim {
namespace {

constexpr PictureSize kSize{160, 96};
// Luma of white, yellow, cyan, green, magenta, red, blue and black.
constexpr std::array<uint8_t, 8> kBarLuma{235, 210, 170, 145, 106, 81, 41, 16};

struct Picture {
  std::array<std::vector<uint8_t>, 3> planes;

  Picture() {
    planes[0].resize(std::size_t{kSize.width} * kSize.height);
    planes[1].resize(planes[0].size() / 4);
    planes[2].resize(planes[0].size() / 4);
  }

  YuvPlanes target() {
    const int width = static_cast<int>(kSize.width);
    return {{planes[0].data(), planes[1].data(), planes[2].data()}, {width, width / 2, width / 2}};
  }

  uint8_t luma(uint32_t x, uint32_t y) const { return planes[0][y * kSize.width + x]; }
};

Picture painted(uint64_t frame, uint32_t cameraId) {
  Picture picture;
  MovingPattern(kSize, cameraId).paint(frame, picture.target());
  return picture;
}

TEST(MovingPatternTest, StartsWithTheSnapshotBarsRotatedByTheCameraId) {
  for (uint32_t cameraId : {0u, 3u, 13u}) {
    SCOPED_TRACE(cameraId);
    const Picture picture = painted(0, cameraId);
    // The bottom row, below the square, which starts in the top left corner.
    for (uint32_t bar = 0; bar < 8; ++bar)
      EXPECT_EQ(picture.luma(bar * 20 + 10, kSize.height - 1), kBarLuma[(bar + cameraId) % 8]);
  }
}

TEST(MovingPatternTest, EveryPictureDiffersFromTheLastAndTheSquareMoves) {
  Picture last = painted(0, 1);
  for (uint64_t frame = 1; frame < 100; ++frame) {
    SCOPED_TRACE(frame);
    Picture next = painted(frame, 1);
    EXPECT_NE(next.planes, last.planes);
    last = std::move(next);
  }
  EXPECT_EQ(painted(0, 1).luma(2, 2), 128) << "the grey square";
  EXPECT_NE(painted(10, 1).luma(2, 2), 128) << "has moved on";
}

}  // namespace
}  // namespace pocketeye::recorder_sim
