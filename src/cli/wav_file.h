#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace pocketeye {

// Writes signed 16-bit little-endian PCM as a WAV file; false when it cannot be written.
bool writeWavFile(const std::filesystem::path& file, std::span<const uint8_t> pcm,
                  uint32_t sampleRate, uint16_t channels);

}  // namespace pocketeye
