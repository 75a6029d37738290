#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "media/stream_decoder.h"

namespace pocketeye {

// The decoder of Motion JPEG streams ("ZAMJ"): every picture brings its size, and exactly the
// pictures of the turned key type are shown turned by 180°.
class CMjpegDecoder : public CStreamDecoder {
 public:
  // The size the codec opens with before the first picture tells the real one.
  static constexpr PictureSize kStartSize = {80, 60};

  CMjpegDecoder() = default;
  ~CMjpegDecoder() override;

  static bool takesTag(std::span<const uint8_t> description);

  bool initDecoder(std::span<const uint8_t> description) override;
  bool startDecoder() override;

 protected:
  void preparePicture(const FrameChunk& chunk, bool keyFlag) override;
  bool turnsPicture(uint16_t frameType) const override;
  std::string failureMessage(const FrameChunk& chunk, bool keyFlag) const override;
};

}  // namespace pocketeye
