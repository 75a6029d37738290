#include "media/codec_adapter.h"

#include <algorithm>
#include <climits>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include "media/jpeg_size_probe.h"
#include "platform/mutex_lock.h"

namespace pocketeye {

namespace {

constexpr int kFullContrast = 1 << 16;
constexpr int kFullSaturation = 1 << 16;
constexpr int kMaxPacketBytes = INT_MAX - AV_INPUT_BUFFER_PADDING_SIZE;
// libswscale's vector converters write whole blocks of pixels: with rows packed tightly, a width
// that is not a multiple of the block leaves each row's end unwritten or runs past the buffer.
// The scaler therefore writes rows padded to this many pixels, which are then packed.
constexpr std::size_t kConvertedRowAlignment = 32;

AVCodecID codecFor(int32_t mode) {
  switch (mode) {
    case CCodecAdapter::kModeMpeg4:
      return AV_CODEC_ID_MPEG4;
    case CCodecAdapter::kModeJpeg:
      return AV_CODEC_ID_MJPEG;
    case CCodecAdapter::kModeH264:
      return AV_CODEC_ID_H264;
    default:
      return AV_CODEC_ID_NONE;
  }
}

// The scaler wants the colour range stated, not folded into the old full-range JPEG formats.
AVPixelFormat plainFormat(int format, bool& fullRange) {
  switch (format) {
    case AV_PIX_FMT_YUVJ420P:
      fullRange = true;
      return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
      fullRange = true;
      return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
      fullRange = true;
      return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P:
      fullRange = true;
      return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P:
      fullRange = true;
      return AV_PIX_FMT_YUV411P;
    default:
      return static_cast<AVPixelFormat>(format);
  }
}

// Decoding errors go to the decoder log; libavcodec's own messages would only litter the
// terminal of a program that has none of its own.
void quietLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

}  // namespace

void CCodecAdapter::ContextDeleter::operator()(AVCodecContext* context) const {
  avcodec_free_context(&context);
}

void CCodecAdapter::FrameDeleter::operator()(AVFrame* frame) const {
  av_frame_free(&frame);
}

void CCodecAdapter::PacketDeleter::operator()(AVPacket* packet) const {
  av_packet_free(&packet);
}

void CCodecAdapter::ScalerDeleter::operator()(SwsContext* scaler) const {
  sws_freeContext(scaler);
}

CCodecAdapter::CCodecAdapter() {
  quietLibrary();
}

CCodecAdapter::~CCodecAdapter() = default;

CCodecAdapter::OpenResult CCodecAdapter::openCodec(int32_t width, int32_t height, int32_t mode) {
  MutexLock lock(lock_);
  return openLocked(width, height, mode);
}

void CCodecAdapter::closeCodec() {
  MutexLock lock(lock_);
  closeLocked();
}

PictureSize CCodecAdapter::openedSize() const {
  MutexLock lock(lock_);
  return openedSize_;
}

std::string CCodecAdapter::lastError() const {
  MutexLock lock(lock_);
  return lastError_;
}

bool CCodecAdapter::failWith(std::string error) {
  lastError_ = std::move(error);
  return false;
}

bool CCodecAdapter::failWithCodecError(std::string_view what, int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return failWith(std::string(what) + ": " + text);
}

CCodecAdapter::OpenResult CCodecAdapter::openLocked(int32_t width, int32_t height, int32_t mode) {
  closeLocked();
  openedSize_ = {width, height};
  mode_ = mode;
  const AVCodec* codec = avcodec_find_decoder(codecFor(mode));
  if (codec == nullptr) return OpenResult::kNotOpened;
  context_.reset(avcodec_alloc_context3(codec));
  frame_.reset(av_frame_alloc());
  packet_.reset(av_packet_alloc());
  if (!context_ || !frame_ || !packet_) {
    closeLocked();
    return OpenResult::kNoMemory;
  }
  context_->flags |= AV_CODEC_FLAG_LOW_DELAY;
  context_->thread_count = 1;  // channels decode in parallel on their own threads
  context_->bit_rate = 0;
  if (isPlausiblePictureSize(width, height)) {
    context_->width = width;
    context_->height = height;
  }
  if (avcodec_open2(context_.get(), codec, nullptr) < 0) {
    closeLocked();
    return OpenResult::kNotOpened;
  }
  return OpenResult::kOpened;
}

void CCodecAdapter::closeLocked() {
  context_.reset();
  frame_.reset();
  packet_.reset();
}

CCodecAdapter::DecodeResult CCodecAdapter::decodePicture(std::span<const uint8_t> data,
                                                         std::vector<uint16_t>& pixels,
                                                         PictureSize& size) {
  MutexLock lock(lock_);
  if (data.empty()) return DecodeResult::kNoPicture;
  if (mode_ == kModeJpeg) reopenForJpegSize(data);
  if (!context_) {
    failWith("the codec is not open");
    return DecodeResult::kFailed;
  }
  if (!sendPicture(data)) return DecodeResult::kFailed;
  return receivePictures(pixels, size);
}

void CCodecAdapter::reopenForJpegSize(std::span<const uint8_t> data) {
  const std::optional<PictureSize> size = probeJpegPictureSize(data);
  if (size && *size != openedSize_) openLocked(size->width, size->height, kModeJpeg);
}

bool CCodecAdapter::sendPicture(std::span<const uint8_t> data) {
  if (data.size() > static_cast<std::size_t>(kMaxPacketBytes)) {
    return failWith("a picture of " + std::to_string(data.size()) + " bytes is past the bound");
  }
  // A packet of our own: the codec needs zeroed padding behind the data.
  if (av_new_packet(packet_.get(), static_cast<int>(data.size())) < 0) {
    return failWith("no memory for the picture");
  }
  std::copy(data.begin(), data.end(), packet_->data);
  const int sent = avcodec_send_packet(context_.get(), packet_.get());
  av_packet_unref(packet_.get());
  return sent >= 0 || failWithCodecError("the codec refused the picture", sent);
}

CCodecAdapter::DecodeResult CCodecAdapter::receivePictures(std::vector<uint16_t>& pixels,
                                                           PictureSize& size) {
  DecodeResult result = DecodeResult::kNoPicture;
  for (;;) {
    const int received = avcodec_receive_frame(context_.get(), frame_.get());
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return result;
    if (received < 0) {
      failWithCodecError("the codec could not decode the picture", received);
      return DecodeResult::kFailed;
    }
    const bool converted = convertFrame(pixels, size);
    av_frame_unref(frame_.get());
    if (!converted) return DecodeResult::kFailed;
    result = DecodeResult::kPicture;
  }
}

bool CCodecAdapter::convertFrame(std::vector<uint16_t>& pixels, PictureSize& size) {
  const int width = frame_->width;
  const int height = frame_->height;
  if (!isPlausiblePictureSize(width, height)) {
    return failWith("a decoded picture of " + std::to_string(width) + "x" + std::to_string(height) +
                    " cannot be shown");
  }
  bool fullRange = frame_->color_range == AVCOL_RANGE_JPEG;
  const AVPixelFormat format = plainFormat(frame_->format, fullRange);
  if (!prepareScaler({width, height, format, fullRange})) {
    return failWith("no conversion of its pixel format to RGB565");
  }
  const auto rowPixels = static_cast<std::size_t>(width);
  const auto rows = static_cast<std::size_t>(height);
  const std::size_t stride =
      (rowPixels + kConvertedRowAlignment - 1) / kConvertedRowAlignment * kConvertedRowAlignment;
  if (converted_.size() < stride * rows) converted_.resize(stride * rows);
  uint8_t* const planes[4] = {reinterpret_cast<uint8_t*>(converted_.data()), nullptr, nullptr,
                              nullptr};
  const int strides[4] = {static_cast<int>(stride * sizeof(uint16_t)), 0, 0, 0};
  if (sws_scale(scaler_.get(), frame_->data, frame_->linesize, 0, height, planes, strides) <= 0) {
    return failWith("the conversion to RGB565 failed");
  }
  if (pixels.size() < rowPixels * rows) pixels.resize(rowPixels * rows);
  for (std::size_t row = 0; row < rows; ++row) {
    const auto from = converted_.begin() + static_cast<std::ptrdiff_t>(row * stride);
    std::copy(from, from + width, pixels.begin() + static_cast<std::ptrdiff_t>(row * rowPixels));
  }
  size = {width, height};
  return true;
}

bool CCodecAdapter::prepareScaler(const ScalerInput& input) {
  scaler_.reset(sws_getCachedContext(
      scaler_.release(), input.width, input.height, static_cast<AVPixelFormat>(input.format),
      input.width, input.height, AV_PIX_FMT_RGB565, SWS_BILINEAR, nullptr, nullptr, nullptr));
  if (!scaler_) {
    scalerInput_ = {};
    return false;
  }
  if (input != scalerInput_) {
    const int* coefficients = sws_getCoefficients(SWS_CS_DEFAULT);
    sws_setColorspaceDetails(scaler_.get(), coefficients, input.fullRange ? 1 : 0, coefficients, 1,
                             0, kFullContrast, kFullSaturation);
    scalerInput_ = input;
  }
  return true;
}

}  // namespace pocketeye
