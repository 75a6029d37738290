#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "media/stream_decoder.h"

namespace pocketeye {

// The decoder of H.264 ("H264") and MPEG-4 Part 2 streams ("ZAM4", "ZAVO", "M4NP", "MXPG").
// Key pictures bring the picture size; a turned key picture turns every picture after it by
// 180° until the next plain key picture.
class CVideoDecoder : public CStreamDecoder {
 public:
  // Codec families the tags select.
  static constexpr int32_t kFamilyMpeg4 = 0;
  static constexpr int32_t kFamilyM4np = 2;
  static constexpr int32_t kFamilyH264 = 4;
  static constexpr int32_t kFamilyMxpg = 5;

  CVideoDecoder() = default;
  ~CVideoDecoder() override;

  static bool takesTag(std::span<const uint8_t> description) {
    return familyOf(description).has_value();
  }

  bool initDecoder(std::span<const uint8_t> description) override;
  bool startDecoder() override;

 protected:
  void preparePicture(const FrameChunk& chunk, bool keyFlag) override;
  bool turnsPicture(uint16_t frameType) const override;

 private:
  static std::optional<int32_t> familyOf(std::span<const uint8_t> description);
  // The codec mode a family decodes with and reopens in.
  int32_t codecMode() const;
  void probeKeyPicture(const FrameChunk& chunk, bool keyFlag);

  // Both set before the start, then used on the pushing thread only.
  int32_t family_ = kFamilyMpeg4;
  bool turned_ = false;
};

}  // namespace pocketeye
