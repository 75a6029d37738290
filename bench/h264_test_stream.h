#pragma once

#include <cstdint>
#include <vector>

namespace pocketeye::bench {

// One coded picture of an Annex B stream.
struct CodedPicture {
  std::vector<uint8_t> bytes;
  bool key = false;
};

// A moving test pattern coded with libx264: key pictures every `keyInterval` carry SPS and PPS.
std::vector<CodedPicture> encodeH264TestStream(int width, int height, int pictures,
                                               int keyInterval);

}  // namespace pocketeye::bench
