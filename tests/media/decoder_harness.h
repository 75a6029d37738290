#pragma once

#include <cstdint>
#include <mutex>
#include <span>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "media/pattern_encoder.h"
#include "media/stream_decoder.h"

namespace pocketeye::testing {

// One picture or audio block as the decoder handed it on.
struct Delivery {
  int32_t channel = 0;
  std::vector<uint8_t> data;
  DecodedFrameInfo info;
  int32_t channels = 0;
  int32_t sampleRate = 0;

  bool isPicture() const { return info.kind == DecodedFrameInfo::Kind::kPicture; }
  // The RGB565 pixel at (x, y) of a picture, in its three colours scaled to 0..255.
  Rgb colourAt(int x, int y) const;
  std::vector<int16_t> samples() const;
};

// Keeps what a decoder delivers; the callback runs on the decoder's thread.
class FrameRecorder {
 public:
  CStreamDecoder::FrameCallback callback();
  std::vector<Delivery> deliveries() const;

 private:
  mutable std::mutex mutex_;
  std::vector<Delivery> deliveries_;  // guarded by mutex_
};

// Exposes what tests look at behind a decoder's interface.
template <typename Decoder>
class Inspectable : public Decoder {
 public:
  using Decoder::openedCodecSize;
  using Decoder::outputCapacity;
};

std::vector<uint8_t> description(std::string_view tag, uint16_t width, uint16_t height);

// Pushes the payloads, then two empty ones: when the second of them has been queued, the decoder
// thread has finished the first, so every real payload has been decoded and delivered.
void pushAndSettle(CStreamDecoder& decoder, const std::vector<std::vector<uint8_t>>& payloads,
                   const std::vector<uint32_t>& presentationTimes = {});

::testing::AssertionResult looksLike(const Rgb& actual, const Rgb& expected);

}  // namespace pocketeye::testing
