#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "picture_size.h"

namespace pocketeye::recorder_sim {

// Where a picture in YUV 4:2:0 goes: the Y, U and V planes with their row strides in bytes.
struct YuvPlanes {
  std::array<uint8_t*, 3> data{};
  std::array<int, 3> stride{};
};

// A live picture: the eight colour bars of the snapshot (rotated by the camera ID) scrolling to
// the left, and a grey square crossing them, so that every picture differs from the last and a
// viewer sees the stream move.
class MovingPattern {
 public:
  // Sides even, as 4:2:0 needs.
  MovingPattern(PictureSize size, uint32_t cameraId);

  void paint(uint64_t frame, const YuvPlanes& planes) const;

 private:
  void paintBars(uint64_t frame, const YuvPlanes& planes) const;
  void paintSquare(uint64_t frame, const YuvPlanes& planes) const;

  PictureSize size_;
  // Per plane one row of bars, twice over, so that a scrolled row is one copy.
  std::array<std::vector<uint8_t>, 3> barRows_;
};

}  // namespace pocketeye::recorder_sim
