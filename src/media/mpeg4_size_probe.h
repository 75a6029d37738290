#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "media/picture_size.h"

namespace pocketeye {

// The picture size in the first video object layer header of MPEG-4 Part 2 video data. Nothing
// when there is none, it is cut short or its shape is not rectangular.
std::optional<PictureSize> probeMpeg4PictureSize(std::span<const uint8_t> data);

}  // namespace pocketeye
