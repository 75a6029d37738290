#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "media/decoded_frame_info.h"
#include "platform/worker_thread.h"

namespace pocketeye {

// The decoder of one channel: takes media payloads through a one-slot queue, walks their
// frame chunks on its own thread and hands every decoded picture (RGB565) and audio block
// (16-bit PCM) to the frame callback.
class CStreamDecoder : public CWorkerThread {
 public:
  // Called on the decoder's thread: channel, data, byte count, what it is, audio channel count
  // and sample rate (both 0 for pictures).
  using FrameCallback = std::function<void(int32_t channel, const uint8_t* data,
                                           std::size_t byteCount, const DecodedFrameInfo& info,
                                           int32_t channels, int32_t sampleRate)>;

  struct PacketTiming {
    uint32_t intervalMs = 0;  // frame interval of the first chunk
    uint32_t frameCount = 1;
  };

  ~CStreamDecoder() override = default;

  // False when already initialised or the description's codec tag is not this class's own.
  virtual bool initDecoder(std::span<const uint8_t> description) = 0;
  virtual bool startDecoder() = 0;
  // Waits until the previous packet has been taken, then queues a copy of this one.
  virtual bool pushPacket(std::span<const uint8_t> payload, bool keyFlag,
                          const std::vector<uint32_t>& presentationTimes) = 0;
  virtual void flushQueue() = 0;
  virtual void stopDecoder() = 0;
  virtual void closeDecoder() = 0;
  virtual bool setOption(std::string_view name, int32_t value) = 0;
  virtual void setFrameCallback(FrameCallback callback) = 0;
  virtual void pictureSize(int32_t& width, int32_t& height) const = 0;
  virtual PacketTiming packetTiming(std::span<const uint8_t> payload) const = 0;

  void setChannel(int32_t channel) { channel_ = channel; }
  int32_t channel() const { return channel_; }

 private:
  int32_t channel_ = 0;
};

// The decoder class the codec tag (the first four bytes of a description) selects, for the
// given channel; nothing for a tag no decoder knows.
std::unique_ptr<CStreamDecoder> makeStreamDecoder(std::span<const uint8_t> description,
                                                  int32_t channel);

}  // namespace pocketeye
