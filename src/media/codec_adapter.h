#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/mutex.h"
#include "gfx/drawing_rect.h"
#include "media/picture_size.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace pocketeye {

// One libavcodec decoding context that turns whole coded pictures into RGB565 pixels.
//
// Every chunk holds one whole picture, so it goes to the codec as one packet, with no parser in
// front and low delay asked for: the picture comes out of the same call.
class CCodecAdapter {
 public:
  // Codec modes; any other number opens nothing.
  static constexpr int32_t kModeMpeg4 = 0;
  static constexpr int32_t kModeJpeg = 1;
  static constexpr int32_t kModeH264 = 4;

  enum class OpenResult : int32_t { kNoMemory = 0, kOpened = 1, kNotOpened = -1 };
  enum class DecodeResult { kPicture, kNoPicture, kFailed };

  CCodecAdapter();
  ~CCodecAdapter();
  CCodecAdapter(const CCodecAdapter&) = delete;
  CCodecAdapter& operator=(const CCodecAdapter&) = delete;

  // Closes any earlier context, then opens the mode's decoder with the size as a hint.
  OpenResult openCodec(int32_t width, int32_t height, int32_t mode);
  void closeCodec();

  // Decodes one whole coded picture. When a picture comes out, its size goes to size and the
  // picture is held for writePicture until the next decode or close. In JPEG mode the codec is
  // first reopened when the image's frame header gives a new size.
  DecodeResult decodePicture(std::span<const uint8_t> data, PictureSize& size);
  // Converts the held picture to RGB565, scaled to size, into rows stride bytes apart (see
  // PictureWriter); false without a held picture, for a size that is no plausible picture size or
  // when the rows cannot take it.
  bool writePicture(std::span<uint8_t> rows, std::size_t stride, Size size);
  // Both, into pixels (rows top to bottom, without gaps; grown to fit, never shrunk), at the
  // picture's shown size (shownPictureSize: pictures too large for any screen are scaled down),
  // which size is.
  DecodeResult decodePicture(std::span<const uint8_t> data, std::vector<uint16_t>& pixels,
                             PictureSize& size);

  // The size the codec was last opened with.
  PictureSize openedSize() const;
  // Why the last decodePicture failed, for the decoder log.
  std::string lastError() const;

 private:
  struct ContextDeleter {
    void operator()(AVCodecContext* context) const;
  };
  struct FrameDeleter {
    void operator()(AVFrame* frame) const;
  };
  struct PacketDeleter {
    void operator()(AVPacket* packet) const;
  };
  struct ScalerDeleter {
    void operator()(SwsContext* scaler) const;
  };
  // What the scaler was made for, so that its colour range is set once per change.
  struct ScalerInput {
    int32_t width = 0;
    int32_t height = 0;
    int32_t format = -1;
    bool fullRange = false;
    Size output;
    bool operator==(const ScalerInput&) const = default;
  };

  OpenResult openLocked(int32_t width, int32_t height, int32_t mode) REQUIRES(lock_);
  void closeLocked() REQUIRES(lock_);
  void reopenForJpegSize(std::span<const uint8_t> data) REQUIRES(lock_);
  bool sendPicture(std::span<const uint8_t> data) REQUIRES(lock_);
  DecodeResult decodeLocked(std::span<const uint8_t> data, PictureSize& size) REQUIRES(lock_);
  DecodeResult receivePictures(PictureSize& size) REQUIRES(lock_);
  // Checks the received picture's size and that its pixel format converts.
  bool prepareConversion() REQUIRES(lock_);
  bool writeLocked(std::span<uint8_t> rows, std::size_t stride, Size size) REQUIRES(lock_);
  // Sets lastError_ and returns false, for the failure paths.
  bool failWith(std::string error) REQUIRES(lock_);
  bool failWithCodecError(std::string_view what, int error) REQUIRES(lock_);
  bool prepareScaler(const ScalerInput& input) REQUIRES(lock_);

  // Opening, closing and decoding may come from different threads (the receiver's thread
  // decodes, the session's owner closes).
  mutable Mutex lock_;
  std::unique_ptr<AVCodecContext, ContextDeleter> context_ GUARDED_BY(lock_);
  std::unique_ptr<AVFrame, FrameDeleter> received_ GUARDED_BY(lock_);
  // The last picture decoded, for writePicture; empty when there is none.
  std::unique_ptr<AVFrame, FrameDeleter> frame_ GUARDED_BY(lock_);
  std::unique_ptr<AVPacket, PacketDeleter> packet_ GUARDED_BY(lock_);
  std::unique_ptr<SwsContext, ScalerDeleter> scaler_ GUARDED_BY(lock_);
  ScalerInput scalerInput_ GUARDED_BY(lock_);
  ScalerInput frameInput_ GUARDED_BY(lock_);  // the held picture's, without an output
  // The scaler's output rows, padded, for the decode into packed pixels; only grows.
  std::vector<uint8_t> converted_ GUARDED_BY(lock_);
  PictureSize openedSize_ GUARDED_BY(lock_);
  int32_t mode_ GUARDED_BY(lock_) = kModeMpeg4;
  std::string lastError_ GUARDED_BY(lock_);
};

}  // namespace pocketeye
