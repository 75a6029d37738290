#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/mutex.h"
#include "media/decoded_frame_info.h"
#include "media/frame_chunk.h"
#include "media/picture_budget.h"
#include "media/picture_size.h"

namespace pocketeye {

class CCodecAdapter;
class CG726Decoder;

// The decoder of one channel: walks the frame chunks of each media payload on the thread that
// pushes it (the channel's receiver, so that a picture costs no hand-over to a thread of its own
// and no second wake-up) and hands every decoded picture (as a writer of RGB565 rows) and audio
// block (16-bit PCM) to the frame callback.
class CStreamDecoder {
 public:
  // Called on the pushing thread: channel, data, byte count, what it is, audio channel count
  // and sample rate (both 0 for pictures). A picture has no data: its info brings the writer that
  // converts it, and the byte count is width x height x 2.
  using FrameCallback =
      std::function<void(int32_t channel, const uint8_t* data, std::size_t byteCount,
                         const DecodedFrameInfo& info, int32_t channels, int32_t sampleRate)>;

  struct PacketTiming {
    uint32_t intervalMs = 0;  // frame interval of the first chunk
    uint32_t frameCount = 1;
  };

  virtual ~CStreamDecoder();
  CStreamDecoder(const CStreamDecoder&) = delete;
  CStreamDecoder& operator=(const CStreamDecoder&) = delete;

  // False when already initialised or the description's codec tag is not this class's own.
  // The base takes the picture size from the description and makes the codec adapter.
  virtual bool initDecoder(std::span<const uint8_t> description);
  virtual bool startDecoder() = 0;
  // Decodes the packet at once. False when the decoder is not started or stopped, and the
  // packet was dropped.
  virtual bool pushPacket(std::span<const uint8_t> payload, bool keyFlag,
                          const std::vector<uint32_t>& presentationTimes);
  virtual void stopDecoder();
  virtual void closeDecoder();
  virtual bool setOption(std::string_view name, int32_t value);
  virtual void setFrameCallback(FrameCallback callback);
  virtual void pictureSize(int32_t& width, int32_t& height) const;
  virtual PacketTiming packetTiming(std::span<const uint8_t> payload) const;

  void setChannel(int32_t channel) { channel_ = channel; }
  int32_t channel() const { return channel_; }

  // Told true when the stream's pictures stop being decoded because they do not fit the budget,
  // and false when they fit again.
  using BudgetCallback = std::function<void(bool overBudget)>;
  // The budget the decoder's pictures take their share of, before the start; without one,
  // pictures of any plausible size are decoded.
  void setPictureBudget(CPictureBudget& budget, BudgetCallback told);

 protected:
  // Enough for 720 x 576 pictures at 2 bytes a pixel before any probe asks for more.
  static constexpr std::size_t kInitialOutputPixels = 720 * 576;

  CStreamDecoder();

  // Hooks of the picture path, called on the pushing thread for every picture chunk: before it
  // is decoded (probes, codec reopening), whether the decoded picture is shown turned by 180°,
  // and the decoder's message in the log when the chunk fails.
  virtual void preparePicture(const FrameChunk& chunk, bool keyFlag);
  virtual bool turnsPicture(uint16_t frameType) const;
  virtual std::string failureMessage(const FrameChunk& chunk, bool keyFlag) const;

  // Logs a failure of this stream's decoding with the stream's channel, codec and size.
  void logFailure(std::string_view message, std::string_view error) const;

  // Opens the codec and takes packets from then on; false without an adapter or when the codec
  // did not open (every picture then fails).
  bool startWithCodec(PictureSize size, int32_t mode);
  // A probe found this size in the picture's headers: reopen the codec when it differs from the
  // current one. The picture is decoded only if the budget takes pictures of that size.
  void applyProbedSize(PictureSize probed, int32_t mode);

  PictureSize currentSize() const;
  // The codec's size as last opened; the output buffer's capacity in bytes. On the pushing
  // thread, or while no packet is pushed.
  PictureSize openedCodecSize() const;
  std::size_t outputCapacity() const { return output_.size() * sizeof(uint16_t); }

  // "<prefix>:p_sz=%d,p_type=%u,time=%u,f_rate=%u,bKey=%d" for a chunk.
  static std::string chunkSummary(std::string_view prefix, const FrameChunk& chunk, bool keyFlag);
  // Thousandths of a frame per second, at most 30 frames a second.
  static uint32_t frameRate(uint32_t intervalMs);

 private:
  struct PacketView {
    std::span<const uint8_t> payload;
    bool keyFlag = false;
    std::span<const uint32_t> presentationTimes;
  };
  enum class PictureOutcome { kDelivered, kNone, kFailed };

  void decodePacket(const PacketView& packet);
  // Why the chunk failed; nothing when it did not.
  std::optional<std::string> decodeChunk(const FrameChunk& chunk, const PacketView& packet,
                                         std::size_t& pictureIndex);
  PictureOutcome decodePicture(const FrameChunk& chunk, const PacketView& packet,
                               std::size_t pictureIndex);
  // Whether pictures of the size fit the stream's share of the budget, taking a share of that
  // size when they fit. A stream past the budget tries again only with a size its headers gave
  // anew (freshSize), which for H.264 and MPEG-4 is that of a key picture.
  bool admits(PictureSize size, bool freshSize);
  void tellBudget(bool overBudget, PictureSize size);
  void decodeAudio(const FrameChunk& chunk, const PacketView& packet, std::size_t pictureIndex);
  void deliver(const uint8_t* data, std::size_t byteCount, const DecodedFrameInfo& info,
               int32_t channels, int32_t sampleRate);
  void setCurrentSize(PictureSize size);

  int32_t channel_ = 0;
  std::string codecTag_;  // from the description; set before the start

  // Set by a start, cleared by stopDecoder. Pushes and the start or stop come one at a time (the
  // session's feed lock), never together.
  std::atomic<bool> started_{false};

  mutable Mutex callbackMutex_;
  FrameCallback callback_ GUARDED_BY(callbackMutex_);

  mutable Mutex sizeMutex_;
  PictureSize size_ GUARDED_BY(sizeMutex_);

  // Made by initDecoder and released by closeDecoder while no packet is pushed; the pushing
  // thread is their only user in between, and the only user of output_.
  std::unique_ptr<CCodecAdapter> adapter_;
  std::unique_ptr<CG726Decoder> audio_;
  std::vector<uint16_t> output_;  // PCM samples; only grows
  int32_t codecMode_ = 0;
  // The size the current picture's headers gave, if a probe read one.
  std::optional<PictureSize> probed_;
  std::unique_ptr<CPictureBudget::Share> share_;
  BudgetCallback budgetTold_;
  bool overBudget_ = false;
};

// The decoder class the codec tag (the first four bytes of a description) selects, for the
// given channel; nothing for a tag no decoder knows.
std::unique_ptr<CStreamDecoder> makeStreamDecoder(std::span<const uint8_t> description,
                                                  int32_t channel);

}  // namespace pocketeye
