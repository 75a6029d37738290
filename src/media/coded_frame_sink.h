#pragma once

#include <cstdint>
#include <span>

#include "media/frame_chunk.h"
#include "media/stream_description.h"

namespace pocketeye {

// One chunk of a media payload as it came, before any decoding: a coded picture or a block of
// G.726 audio, with the time it is due (arrival plus the payload's frame interval).
struct CodedFrame {
  uint16_t frameType = 0;
  uint32_t intervalMs = 0;        // the chunk's own; 0 when not given
  uint32_t presentationTime = 0;  // timeGetTime milliseconds
  std::span<const uint8_t> data;  // valid only during the hand-over

  bool isPicture() const { return isPictureFrameType(frameType); }
  bool isKeyPicture() const {
    return frameType == FrameChunk::kKeyPicture || frameType == FrameChunk::kTurnedKeyPicture;
  }
  bool isAudio() const { return frameType == FrameChunk::kG726Audio; }
};

// Takes a stream's coded frames as they arrive, for those who pass them on instead of showing
// them (a recording, a relay). Called on the stream's receiver thread, one call at a time.
class CodedFrameSink {
 public:
  virtual ~CodedFrameSink() = default;
  // An in-band description that differs from the one before.
  virtual void onStreamDescription(const StreamDescription& description) = 0;
  virtual void onCodedFrame(const CodedFrame& frame) = 0;
};

}  // namespace pocketeye
