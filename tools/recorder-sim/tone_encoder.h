#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "av_pointer.h"

namespace pocketeye::recorder_sim {

// A steady tone as the camera's microphone hears it, coded with ITU-T G.726 at 32 kbit/s
// (8000 samples a second, one channel, four bits a sample, the first sample in the high
// nibble) and handed out in blocks of 40 ms. The coder's state runs on from block to block.
class ToneEncoder {
 public:
  static constexpr uint32_t kBlockMs = 40;
  static constexpr std::size_t kBlockBytes = 160;

  // Throws std::runtime_error when libavcodec lacks the encoder.
  ToneEncoder();

  std::vector<uint8_t> nextBlock();

 private:
  // The encoder takes whole frames of its own size: code one and keep its bytes.
  void encodeFrame();
  void takePackets();

  CodecContextPointer context_;
  FramePointer samples_;
  PacketPointer packet_;
  uint64_t sampleNumber_ = 0;
  std::deque<uint8_t> coded_;
};

}  // namespace pocketeye::recorder_sim
