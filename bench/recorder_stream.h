#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "gfx/drawing_rect.h"

namespace pocketeye::bench {

// The H.264 stream recorder-sim sends for a camera, coded again by the same encoder (25 pictures a
// second, the given libx264 preset), written to the file as an Annex B stream.
void writeRecorderStream(const std::filesystem::path& file, Size picture, const std::string& preset,
                         uint32_t cameraId, uint64_t pictures);

}  // namespace pocketeye::bench
