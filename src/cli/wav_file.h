#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace pocketeye {

// Signed 16-bit little-endian PCM as the bytes of a WAV file.
std::vector<uint8_t> wavFileBytes(std::span<const uint8_t> pcm, uint32_t sampleRate,
                                  uint16_t channels);

}  // namespace pocketeye
