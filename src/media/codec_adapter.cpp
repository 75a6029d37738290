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

#include "base/mutex_lock.h"
#include "media/jpeg_size_probe.h"
#include "media/picture_writer.h"

namespace pocketeye {

namespace {

constexpr int kFullContrast = 1 << 16;
constexpr int kFullSaturation = 1 << 16;
constexpr int kMaxPacketBytes = INT_MAX - AV_INPUT_BUFFER_PADDING_SIZE;
constexpr std::size_t kBytesPerPixel = 2;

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
  received_.reset(av_frame_alloc());
  frame_.reset(av_frame_alloc());
  packet_.reset(av_packet_alloc());
  if (!context_ || !received_ || !frame_ || !packet_) {
    closeLocked();
    return OpenResult::kNoMemory;
  }
  context_->flags |= AV_CODEC_FLAG_LOW_DELAY;
  context_->thread_count = 1;  // channels decode in parallel on their own threads
  context_->bit_rate = 0;
  // A header claiming more is refused before the codec takes memory for the picture.
  context_->max_pixels = int64_t{kMaxPictureSide} * kMaxPictureSide;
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
  received_.reset();
  frame_.reset();
  packet_.reset();
}

CCodecAdapter::DecodeResult CCodecAdapter::decodePicture(std::span<const uint8_t> data,
                                                         PictureSize& size) {
  MutexLock lock(lock_);
  return decodeLocked(data, size);
}

bool CCodecAdapter::writePicture(std::span<uint8_t> rows, std::size_t stride, Size size) {
  MutexLock lock(lock_);
  return writeLocked(rows, stride, size);
}

CCodecAdapter::DecodeResult CCodecAdapter::decodePicture(std::span<const uint8_t> data,
                                                         std::vector<uint16_t>& pixels,
                                                         PictureSize& size) {
  MutexLock lock(lock_);
  PictureSize decoded;
  const DecodeResult result = decodeLocked(data, decoded);
  if (result != DecodeResult::kPicture) return result;
  const PictureSize shown = shownPictureSize(decoded);
  const std::size_t stride =
      (static_cast<std::size_t>(shown.width) * kBytesPerPixel + kPictureRowAlignment - 1) /
      kPictureRowAlignment * kPictureRowAlignment;
  const auto rows = static_cast<std::size_t>(shown.height);
  if (converted_.size() < stride * rows) converted_.resize(stride * rows);
  if (!writeLocked(converted_, stride, {shown.width, shown.height})) return DecodeResult::kFailed;
  const std::size_t packed = static_cast<std::size_t>(shown.width) * rows;
  if (pixels.size() < packed) pixels.resize(packed);
  copyRowsIntoPacked(converted_, stride, shown.width, shown.height,
                     {reinterpret_cast<uint8_t*>(pixels.data()), packed * sizeof(uint16_t)});
  size = shown;
  return DecodeResult::kPicture;
}

CCodecAdapter::DecodeResult CCodecAdapter::decodeLocked(std::span<const uint8_t> data,
                                                        PictureSize& size) {
  if (data.empty()) return DecodeResult::kNoPicture;
  if (mode_ == kModeJpeg) reopenForJpegSize(data);
  if (!context_) {
    failWith("the codec is not open");
    return DecodeResult::kFailed;
  }
  av_frame_unref(frame_.get());
  if (!sendPicture(data)) return DecodeResult::kFailed;
  return receivePictures(size);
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

CCodecAdapter::DecodeResult CCodecAdapter::receivePictures(PictureSize& size) {
  DecodeResult result = DecodeResult::kNoPicture;
  for (;;) {
    // Received into a frame of its own: a receive that finds nothing empties its frame.
    const int received = avcodec_receive_frame(context_.get(), received_.get());
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return result;
    if (received < 0) {
      failWithCodecError("the codec could not decode the picture", received);
      return DecodeResult::kFailed;
    }
    av_frame_unref(frame_.get());
    av_frame_move_ref(frame_.get(), received_.get());
    if (!prepareConversion()) {
      av_frame_unref(frame_.get());
      return DecodeResult::kFailed;
    }
    size = {frame_->width, frame_->height};
    result = DecodeResult::kPicture;
  }
}

bool CCodecAdapter::prepareConversion() {
  const int width = frame_->width;
  const int height = frame_->height;
  if (!isPlausiblePictureSize(width, height)) {
    return failWith("a decoded picture of " + std::to_string(width) + "x" + std::to_string(height) +
                    " cannot be shown");
  }
  bool fullRange = frame_->color_range == AVCOL_RANGE_JPEG;
  const AVPixelFormat format = plainFormat(frame_->format, fullRange);
  if (sws_isSupportedInput(format) == 0) {
    frameInput_ = {};
    return failWith("no conversion of its pixel format to RGB565");
  }
  frameInput_ = {width, height, format, fullRange, {}};
  return true;
}

// The scaler is made for the size asked for at the first picture, and again only when the size
// asked for or the pictures change.
bool CCodecAdapter::writeLocked(std::span<uint8_t> rows, std::size_t stride, Size size) {
  if (!frame_ || frame_->data[0] == nullptr || frameInput_.format < 0)
    return failWith("no picture to write");
  if (!isPlausiblePictureSize(size.cx, size.cy))
    return failWith("a picture cannot be written at " + std::to_string(size.cx) + "x" +
                    std::to_string(size.cy));
  const auto width = static_cast<std::size_t>(size.cx);
  const auto height = static_cast<std::size_t>(size.cy);
  if (stride % kPictureRowAlignment != 0 || stride < width * kBytesPerPixel ||
      stride > static_cast<std::size_t>(INT_MAX) || rows.size() < stride * height) {
    return failWith("the picture does not fit the surface");
  }
  ScalerInput input = frameInput_;
  input.output = size;
  if (!prepareScaler(input)) return failWith("no conversion of its pixel format to RGB565");
  uint8_t* const planes[4] = {rows.data(), nullptr, nullptr, nullptr};
  const int strides[4] = {static_cast<int>(stride), 0, 0, 0};
  if (sws_scale(scaler_.get(), frame_->data, frame_->linesize, 0, frame_->height, planes,
                strides) <= 0) {
    return failWith("the conversion to RGB565 failed");
  }
  return true;
}

bool CCodecAdapter::prepareScaler(const ScalerInput& input) {
  if (scaler_ && input == scalerInput_) return true;
  scaler_.reset(sws_getCachedContext(scaler_.release(), input.width, input.height,
                                     static_cast<AVPixelFormat>(input.format), input.output.cx,
                                     input.output.cy, AV_PIX_FMT_RGB565, SWS_BILINEAR, nullptr,
                                     nullptr, nullptr));
  if (!scaler_) {
    scalerInput_ = {};
    return false;
  }
  const int* coefficients = sws_getCoefficients(SWS_CS_DEFAULT);
  sws_setColorspaceDetails(scaler_.get(), coefficients, input.fullRange ? 1 : 0, coefficients, 1, 0,
                           kFullContrast, kFullSaturation);
  scalerInput_ = input;
  return true;
}

}  // namespace pocketeye
