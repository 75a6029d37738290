#include "cli/wav_file.h"

#include <string_view>
#include <vector>

namespace pocketeye {

namespace {

constexpr uint16_t kBitsPerSample = 16;
constexpr uint16_t kPcmFormat = 1;

void appendLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void appendTag(std::vector<uint8_t>& out, std::string_view tag) {
  out.insert(out.end(), tag.begin(), tag.end());
}

}  // namespace

std::vector<uint8_t> wavFileBytes(std::span<const uint8_t> pcm, uint32_t sampleRate,
                                  uint16_t channels) {
  const auto dataBytes = static_cast<uint32_t>(pcm.size());
  const uint32_t blockAlign = channels * kBitsPerSample / 8u;
  std::vector<uint8_t> file;
  appendTag(file, "RIFF");
  appendLittleEndian(file, 36 + dataBytes, 4);
  appendTag(file, "WAVEfmt ");
  appendLittleEndian(file, 16, 4);
  appendLittleEndian(file, kPcmFormat, 2);
  appendLittleEndian(file, channels, 2);
  appendLittleEndian(file, sampleRate, 4);
  appendLittleEndian(file, sampleRate * blockAlign, 4);
  appendLittleEndian(file, blockAlign, 2);
  appendLittleEndian(file, kBitsPerSample, 2);
  appendTag(file, "data");
  appendLittleEndian(file, dataBytes, 4);
  file.insert(file.end(), pcm.begin(), pcm.end());
  return file;
}

}  // namespace pocketeye
