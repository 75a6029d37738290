#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace pocketeye::recorder_sim {

// The H.264 byte stream with every NAL unit behind a four-byte start code (00 00 00 01): the
// client finds sequence parameter sets only behind those, and encoders use three-byte ones
// inside a picture. Bytes before the first start code are dropped.
std::vector<uint8_t> withFourByteStartCodes(std::span<const uint8_t> stream);

// Names the user-data SEI that carries a picture's send time: 16 bytes, no zero byte among them.
inline constexpr char kSendTimeUuid[] = "PocketeyeSimTime";

// The picture (four-byte start codes) with a user-data SEI before its first slice that says
// "n=NUMBER;us=MICROSECONDS": its number on the stream and when it went out, on the steady
// clock, which every process of the machine shares. Digits only, so nothing needs escaping.
std::vector<uint8_t> withSendTime(std::span<const uint8_t> picture, uint64_t number,
                                  int64_t microseconds);

}  // namespace pocketeye::recorder_sim
