#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVCodecParameters;
struct AVFrame;
struct AVPacket;

namespace pocketeye {

// Encodes 8000 Hz mono 16-bit PCM with one of libavcodec's encoders into frames of the
// encoder's own size, counting time in samples. Blocks follow each other without a gap; a block
// that comes more than kGapSamples off the running count starts afresh at its own time, the
// frame in hand closed with silence, so that a gap in the stream stays a gap in the clip.
class CAudioEncoder {
 public:
  enum class Format { kOpus, kAac };
  // Called with every packet the encoder gives, its times in 1 / kSampleRate.
  using PacketHandler = std::function<bool(AVPacket& packet)>;

  static constexpr int32_t kSampleRate = 8000;
  static constexpr int64_t kGapSamples = kSampleRate / 4;

  CAudioEncoder() = default;
  ~CAudioEncoder();
  CAudioEncoder(const CAudioEncoder&) = delete;
  CAudioEncoder& operator=(const CAudioEncoder&) = delete;

  // False, with failure(), when no encoder of the format opens.
  bool open(Format format);
  // The parameters of a stream that holds what this encoder makes.
  bool describe(AVCodecParameters& parameters) const;
  // The samples starting at the time (samples from the clip's start); false when the encoder or
  // the handler failed.
  bool encode(std::span<const int16_t> samples, int64_t startSample, const PacketHandler& handler);
  // The frame in hand, padded with silence, and whatever the encoder still holds.
  bool flush(const PacketHandler& handler);
  const std::string& failure() const { return failure_; }
  // "opus" or "aac".
  static const char* codecName(Format format);

 private:
  bool sendFrame(const PacketHandler& handler);
  bool receivePackets(const PacketHandler& handler);
  bool fail(const std::string& what, int error);

  AVCodecContext* context_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  std::vector<int16_t> pending_;  // the samples of the frame in hand
  int64_t pendingStart_ = 0;      // the time of its first sample
  bool started_ = false;
  std::string failure_;
};

}  // namespace pocketeye
