#pragma once

#include <cstdint>
#include <vector>

#include "camera_config.h"

namespace pocketeye::recorder_sim {

// A still picture that tells cameras apart: eight vertical colour bars (white, yellow, cyan,
// green, magenta, red, blue, black), rotated by the camera ID so that the leftmost bar is bar
// (ID mod 8). RGB, 3 bytes per pixel, rows top to bottom.
std::vector<uint8_t> colourBars(PictureSize size, uint32_t cameraId);

}  // namespace pocketeye::recorder_sim
