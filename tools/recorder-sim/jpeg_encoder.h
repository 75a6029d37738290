#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "camera_config.h"

namespace pocketeye::recorder_sim {

// A baseline JPEG file of an RGB picture (3 bytes per pixel, rows top to bottom), through
// libjpeg. Throws std::runtime_error when libjpeg refuses.
std::vector<uint8_t> encodeJpeg(std::span<const uint8_t> rgb, PictureSize size, int quality);

}  // namespace pocketeye::recorder_sim
