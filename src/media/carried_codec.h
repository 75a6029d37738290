#pragma once

#include <optional>
#include <string_view>

#include "media/stream_description.h"

namespace pocketeye {

// The picture codec of a stream that is passed on as it came (recorded, relayed), by the codec
// tag of its description.
enum class CarriedCodec { kH264, kMpeg4, kJpeg };

// "H264" is H.264; "ZAM4", "ZAVO" and "M4NP" are MPEG-4 part 2, as the decoders take them;
// "ZAMJ" is Motion JPEG. Nothing for "MXPG" and any other tag: no codec is known for them.
std::optional<CarriedCodec> carriedCodecOf(std::string_view codecTag);
// Whether a stream of the description can be passed on as it came.
bool canCarry(const StreamDescription& description);

}  // namespace pocketeye
