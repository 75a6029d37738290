#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace pocketeye::recorder_sim {

// The H.264 byte stream with every NAL unit behind a four-byte start code (00 00 00 01): the
// client finds sequence parameter sets only behind those, and encoders use three-byte ones
// inside a picture. Bytes before the first start code are dropped.
std::vector<uint8_t> withFourByteStartCodes(std::span<const uint8_t> stream);

}  // namespace pocketeye::recorder_sim
