#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "media/picture_size.h"

namespace pocketeye {

// The picture size in the first start-of-frame segment of a JPEG image (which must begin with
// FF D8), found by walking its markers. Nothing when the image ends first or is malformed.
std::optional<PictureSize> probeJpegPictureSize(std::span<const uint8_t> data);

}  // namespace pocketeye
