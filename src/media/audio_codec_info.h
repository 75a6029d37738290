#pragma once

#include <cstdint>
#include <vector>

namespace pocketeye {

// Describes an audio stream's format. Copies take their own copy of the data, so each record
// frees only what it holds.
class AudioCodecInfo {
 public:
  static constexpr int32_t kDefaultCodec = 101;

  int32_t dataLength() const { return static_cast<int32_t>(data.size()); }

  int32_t kind = 0;
  int32_t bitsPerSample = 16;
  int32_t sampleRate = 8000;
  int32_t codec = kDefaultCodec;
  int32_t channels = 1;
  std::vector<uint8_t> data;
};

}  // namespace pocketeye
