#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "media/picture_size.h"

namespace pocketeye {

// The picture size in the first sequence parameter set of an H.264 byte stream (start code
// 00 00 00 01), after frame cropping. Nothing when there is none, it is cut short or the size is
// beyond kMaxPictureSide.
std::optional<PictureSize> probeH264PictureSize(std::span<const uint8_t> data);

}  // namespace pocketeye
