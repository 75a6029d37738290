#include "cli/wav_file.h"

#include <fstream>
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

bool writeWavFile(const std::filesystem::path& file, std::span<const uint8_t> pcm,
                  uint32_t sampleRate, uint16_t channels) {
  const auto dataBytes = static_cast<uint32_t>(pcm.size());
  const uint32_t blockAlign = channels * kBitsPerSample / 8u;
  std::vector<uint8_t> header;
  appendTag(header, "RIFF");
  appendLittleEndian(header, 36 + dataBytes, 4);
  appendTag(header, "WAVEfmt ");
  appendLittleEndian(header, 16, 4);
  appendLittleEndian(header, kPcmFormat, 2);
  appendLittleEndian(header, channels, 2);
  appendLittleEndian(header, sampleRate, 4);
  appendLittleEndian(header, sampleRate * blockAlign, 4);
  appendLittleEndian(header, blockAlign, 2);
  appendLittleEndian(header, kBitsPerSample, 2);
  appendTag(header, "data");
  appendLittleEndian(header, dataBytes, 4);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(header.data()),
            static_cast<std::streamsize>(header.size()));
  out.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(pcm.size()));
  return static_cast<bool>(out.flush());
}

}  // namespace pocketeye
