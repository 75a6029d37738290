#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace pocketeye::testing {

// FFmpeg's G.726 codec at 32 kbit/s, 8000 Hz mono: the reference our decoder is compared with.

// Bit order of the codes within a byte, as FFmpeg's two decoders read them.
enum class G726Packing {
  kHighNibbleFirst,  // FFmpeg's "g726" (its encoder writes this order)
  kLowNibbleFirst,   // FFmpeg's "g726le"
};

std::vector<uint8_t> encodeWithFfmpeg(std::span<const int16_t> samples);
std::vector<int16_t> decodeWithFfmpeg(std::span<const uint8_t> codes, G726Packing packing);

}  // namespace pocketeye::testing
