#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "av_pointer.h"
#include "moving_pattern.h"
#include "picture_size.h"

namespace pocketeye::recorder_sim {

enum class VideoCodec { kH264, kMpeg4, kMjpeg };

struct VideoFormat {
  VideoCodec codec = VideoCodec::kH264;
  PictureSize size;
  uint32_t frameRate = 25;
  uint32_t keyIntervalMs = 2000;
  std::string x264Preset = "superfast";
  uint32_t cameraId = 0;
};

struct EncodedPicture {
  std::vector<uint8_t> data;
  bool key = false;
};

// One stream's pictures of the moving pattern, encoded as they are asked for, on the calling
// thread alone: H.264 through libx264 (no delay, headers before every key picture, four-byte
// start codes), MPEG-4 part 2 (the video object layer header before every key picture) or one
// JPEG per picture.
class VideoEncoder {
 public:
  // Throws std::runtime_error when libavcodec lacks the encoder or refuses the format.
  explicit VideoEncoder(const VideoFormat& format);

  // The picture of this frame number (numbers only grow); a key picture when the key interval
  // is over or when asked for. Nothing when the encoder holds the picture back.
  std::optional<EncodedPicture> encode(uint64_t frame, bool forceKey);

  const VideoFormat& format() const { return format_; }

 private:
  void open();
  void sendPicture(uint64_t frame, bool forceKey);
  std::optional<EncodedPicture> receivePicture();

  VideoFormat format_;
  MovingPattern pattern_;
  CodecContextPointer context_;
  FramePointer picture_;
  PacketPointer packet_;
};

}  // namespace pocketeye::recorder_sim
