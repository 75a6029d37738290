#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "picture_size.h"

namespace pocketeye::recorder_sim {

// A coded picture whose headers claim another picture size than its data holds, as a hostile
// or broken camera sends it: in H.264 every sequence parameter set (whose width and height
// become the claimed size in macroblocks, without cropping), in JPEG the frame header. The
// rest of the picture is left as it was coded.
std::vector<uint8_t> withClaimedH264Size(std::span<const uint8_t> stream, PictureSize claimed);
std::vector<uint8_t> withClaimedJpegSize(std::span<const uint8_t> jpeg, PictureSize claimed);

}  // namespace pocketeye::recorder_sim
