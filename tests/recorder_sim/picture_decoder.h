#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "av_pointer.h"
#include "picture_size.h"

namespace pocketeye::recorder_sim {

// libavcodec's decoder of one video codec, fed one coded picture at a time: what a viewer of
// the simulator's streams would make of them.
class PictureDecoder {
 public:
  explicit PictureDecoder(AVCodecID codec);

  // The sizes of the pictures that come out; throws std::runtime_error when the decoder
  // refuses the data.
  std::vector<PictureSize> decode(std::span<const uint8_t> picture);

 private:
  CodecContextPointer context_;
  FramePointer frame_;
  PacketPointer packet_;
};

}  // namespace pocketeye::recorder_sim
