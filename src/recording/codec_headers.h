#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "media/carried_codec.h"

namespace pocketeye {

// What a container keeps of a stream's sequence headers, taken from a key picture: for H.264
// its sequence and picture parameter sets, each behind a four-byte start code; for MPEG-4 part 2
// everything before the first video object plane (visual object sequence, object and layer
// headers). Empty when the picture holds none, and always for Motion JPEG, which needs none.
std::vector<uint8_t> codecHeaders(CarriedCodec codec, std::span<const uint8_t> keyPicture);

}  // namespace pocketeye
