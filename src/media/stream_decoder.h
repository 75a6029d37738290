#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "media/decoded_frame_info.h"
#include "media/frame_chunk.h"
#include "media/picture_size.h"
#include "platform/mutex.h"
#include "platform/worker_thread.h"

namespace pocketeye {

class CCodecAdapter;
class CG726Decoder;

// The decoder of one channel: takes media payloads through a one-slot queue, walks their
// frame chunks on its own thread and hands every decoded picture (as a writer of RGB565 rows) and
// audio block (16-bit PCM) to the frame callback.
class CStreamDecoder : public CWorkerThread {
 public:
  // Called on the decoder's thread: channel, data, byte count, what it is, audio channel count
  // and sample rate (both 0 for pictures). A picture has no data: its info brings the writer that
  // converts it, and the byte count is width x height x 2.
  using FrameCallback =
      std::function<void(int32_t channel, const uint8_t* data, std::size_t byteCount,
                         const DecodedFrameInfo& info, int32_t channels, int32_t sampleRate)>;

  struct PacketTiming {
    uint32_t intervalMs = 0;  // frame interval of the first chunk
    uint32_t frameCount = 1;
  };

  ~CStreamDecoder() override;

  // False when already initialised or the description's codec tag is not this class's own.
  // The base takes the picture size from the description and makes the codec adapter.
  virtual bool initDecoder(std::span<const uint8_t> description);
  virtual bool startDecoder() = 0;
  // Waits until the previous packet has been taken, then queues a copy of this one; on the
  // caller's thread decodes it at once instead. False when the decoder is being stopped and the
  // packet was dropped.
  virtual bool pushPacket(std::span<const uint8_t> payload, bool keyFlag,
                          const std::vector<uint32_t>& presentationTimes);
  virtual void flushQueue();
  virtual void stopDecoder();
  virtual void closeDecoder();
  virtual bool setOption(std::string_view name, int32_t value);
  virtual void setFrameCallback(FrameCallback callback);
  virtual void pictureSize(int32_t& width, int32_t& height) const;
  virtual PacketTiming packetTiming(std::span<const uint8_t> payload) const;

  // Before the start: the decoder starts no thread of its own and pushPacket decodes on the
  // caller's, so that a picture costs the receiver's thread no hand-over and no second wake-up.
  void decodeOnCallersThread() { onCallersThread_ = true; }
  void setChannel(int32_t channel) { channel_ = channel; }
  int32_t channel() const { return channel_; }

 protected:
  static constexpr int32_t kStopCommand = 2;
  // Enough for 720 x 576 pictures at 2 bytes a pixel before any probe asks for more.
  static constexpr std::size_t kInitialOutputPixels = 720 * 576;

  CStreamDecoder();

  uint32_t run() override;

  // Hooks of the picture path, called on the decoder thread for every picture chunk: before it
  // is decoded (probes, codec reopening), whether the decoded picture is shown turned by 180°,
  // and the decoder's message in the log when the chunk fails.
  virtual void preparePicture(const FrameChunk& chunk, bool keyFlag);
  virtual bool turnsPicture(uint16_t frameType) const;
  virtual std::string failureMessage(const FrameChunk& chunk, bool keyFlag) const;

  // Logs a failure of this stream's decoding with the stream's channel, codec and size.
  void logFailure(std::string_view message, std::string_view error) const;

  // Opens the codec, then starts the thread; false without an adapter or when the codec did not
  // open (the thread then runs and every picture fails).
  bool startWithCodec(PictureSize size, int32_t mode);
  // A probe found this size: reopen the codec when it differs from the current one, and make
  // room for it in the output buffer.
  void applyProbedSize(PictureSize probed, int32_t mode);

  PictureSize currentSize() const;
  // The codec's size as last opened; the output buffer's capacity in bytes. Decoder thread
  // only, or while it is not running.
  PictureSize openedCodecSize() const;
  std::size_t outputCapacity() const { return output_.size() * sizeof(uint16_t); }

  // "<prefix>:p_sz=%d,p_type=%u,time=%u,f_rate=%u,bKey=%d" for a chunk.
  static std::string chunkSummary(std::string_view prefix, const FrameChunk& chunk, bool keyFlag);
  // Thousandths of a frame per second, at most 30 frames a second.
  static uint32_t frameRate(uint32_t intervalMs);

 private:
  struct QueuedPacket {
    std::vector<uint8_t> payload;
    bool keyFlag = false;
    std::vector<uint32_t> presentationTimes;
  };
  // A packet as it is decoded: queued, or the caller's.
  struct PacketView {
    std::span<const uint8_t> payload;
    bool keyFlag = false;
    std::span<const uint32_t> presentationTimes;
  };
  enum class PictureOutcome { kDelivered, kNone, kFailed };

  bool takePacket(QueuedPacket& packet);
  void decodePacket(const PacketView& packet);
  // Why the chunk failed; nothing when it did not.
  std::optional<std::string> decodeChunk(const FrameChunk& chunk, const PacketView& packet,
                                         std::size_t& pictureIndex);
  PictureOutcome decodePicture(const FrameChunk& chunk, const PacketView& packet,
                               std::size_t pictureIndex);
  void decodeAudio(const FrameChunk& chunk, const PacketView& packet, std::size_t pictureIndex);
  void deliver(const uint8_t* data, std::size_t byteCount, const DecodedFrameInfo& info,
               int32_t channels, int32_t sampleRate);
  void setCurrentSize(PictureSize size);

  int32_t channel_ = 0;
  std::string codecTag_;          // from the description; set before the thread starts
  bool onCallersThread_ = false;  // set before the start

  Mutex queueMutex_;
  std::condition_variable queueChanged_;  // a packet queued or taken, or a stop
  QueuedPacket slot_ GUARDED_BY(queueMutex_);
  bool slotFull_ GUARDED_BY(queueMutex_) = false;
  // Set by stopDecoder (under queueMutex_, so that both waits see it), cleared by a start.
  std::atomic<bool> stopping_{false};

  mutable Mutex callbackMutex_;
  FrameCallback callback_ GUARDED_BY(callbackMutex_);

  mutable Mutex sizeMutex_;
  PictureSize size_ GUARDED_BY(sizeMutex_);

  // Made by initDecoder and released by closeDecoder while the thread is not running; the
  // decoder thread is their only user in between, and the only user of output_.
  std::unique_ptr<CCodecAdapter> adapter_;
  std::unique_ptr<CG726Decoder> audio_;
  std::vector<uint16_t> output_;  // RGB565 pixels or PCM samples; only grows
};

// The decoder class the codec tag (the first four bytes of a description) selects, for the
// given channel; nothing for a tag no decoder knows.
std::unique_ptr<CStreamDecoder> makeStreamDecoder(std::span<const uint8_t> description,
                                                  int32_t channel);

}  // namespace pocketeye
