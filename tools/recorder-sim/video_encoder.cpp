#include "video_encoder.h"

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <stdexcept>

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/log.h>
}

#include "annex_b.h"

namespace pocketeye::recorder_sim {

namespace {

// Fixed quantiser of MPEG-4 and Motion JPEG pictures: clearly readable pictures of the pattern
// at a few kilobytes each. (A bit rate would buy nothing: the pattern compresses far below any.)
constexpr int kQuantiser = 5;

// libx264 and the MPEG encoders report every stream they open; the simulator's output is for
// what a test looks at.
void quietenCodecLog() {
  static std::once_flag quietened;
  std::call_once(quietened, [] { av_log_set_level(AV_LOG_ERROR); });
}

const AVCodec* findEncoder(VideoCodec codec) {
  switch (codec) {
    case VideoCodec::kH264:
      return avcodec_find_encoder_by_name("libx264");
    case VideoCodec::kMpeg4:
      return avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    case VideoCodec::kMjpeg:
      return avcodec_find_encoder(AV_CODEC_ID_MJPEG);
  }
  return nullptr;
}

int keyPictureSpacing(const VideoFormat& format) {
  const uint64_t frames = (uint64_t{format.keyIntervalMs} * format.frameRate + 500) / 1000;
  return static_cast<int>(std::clamp<uint64_t>(frames, 1, 600));
}

void setQuality(AVCodecContext& context, const VideoFormat& format) {
  // libx264 keeps a constant quality of its own.
  if (format.codec == VideoCodec::kH264) return;
  context.flags |= AV_CODEC_FLAG_QSCALE;
  context.global_quality = FF_QP2LAMBDA * kQuantiser;
}

void setUp(AVCodecContext& context, const VideoFormat& format) {
  context.width = static_cast<int>(format.size.width);
  context.height = static_cast<int>(format.size.height);
  context.time_base = AVRational{1, static_cast<int>(format.frameRate)};
  context.framerate = AVRational{static_cast<int>(format.frameRate), 1};
  context.pix_fmt = AV_PIX_FMT_YUV420P;
  // Full range is what a JPEG file means; the MPEG codecs take studio range.
  context.color_range = format.codec == VideoCodec::kMjpeg ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
  context.gop_size = keyPictureSpacing(format);
  context.max_b_frames = 0;
  // One core per stream; the recorder runs several.
  context.thread_count = 1;
  // No global header: the sequence headers travel in the stream before each key picture.
  context.flags &= ~AV_CODEC_FLAG_GLOBAL_HEADER;
  setQuality(context, format);
}

AVDictionary* x264Options(const VideoFormat& format) {
  AVDictionary* options = nullptr;
  av_dict_set(&options, "preset", format.x264Preset.c_str(), 0);
  av_dict_set(&options, "tune", "zerolatency", 0);
  // A forced key picture is an IDR picture, and key pictures come only when they are due.
  av_dict_set(&options, "forced-idr", "1", 0);
  av_dict_set(&options, "x264-params", "scenecut=0", 0);
  return options;
}

}  // namespace

VideoEncoder::VideoEncoder(const VideoFormat& format)
    : format_(format), pattern_(format.size, format.cameraId) {
  quietenCodecLog();
  open();
  picture_.reset(av_frame_alloc());
  packet_.reset(av_packet_alloc());
  if (!picture_ || !packet_) throw std::runtime_error("out of memory for the video encoder");
  picture_->format = context_->pix_fmt;
  picture_->width = context_->width;
  picture_->height = context_->height;
  picture_->color_range = context_->color_range;
  if (av_frame_get_buffer(picture_.get(), 0) < 0)
    throw std::runtime_error("no picture buffer for the video encoder");
}

void VideoEncoder::open() {
  const AVCodec* codec = findEncoder(format_.codec);
  if (codec == nullptr) throw std::runtime_error("libavcodec has no encoder for the stream");
  context_.reset(avcodec_alloc_context3(codec));
  if (!context_) throw std::runtime_error("out of memory for the video encoder");
  setUp(*context_, format_);
  AVDictionary* options = format_.codec == VideoCodec::kH264 ? x264Options(format_) : nullptr;
  const int opened = avcodec_open2(context_.get(), codec, &options);
  av_dict_free(&options);
  if (opened < 0) throw std::runtime_error("the video encoder refuses the stream's format");
}

std::optional<EncodedPicture> VideoEncoder::encode(uint64_t frame, bool forceKey) {
  sendPicture(frame, forceKey);
  return receivePicture();
}

void VideoEncoder::sendPicture(uint64_t frame, bool forceKey) {
  // The encoder may still hold the last picture's buffer.
  if (av_frame_make_writable(picture_.get()) < 0)
    throw std::runtime_error("no picture buffer for the video encoder");
  YuvPlanes planes;
  for (std::size_t plane = 0; plane < 3; ++plane) {
    planes.data[plane] = picture_->data[plane];
    planes.stride[plane] = picture_->linesize[plane];
  }
  pattern_.paint(frame, planes);
  picture_->pts = static_cast<int64_t>(frame);
  picture_->pict_type = forceKey ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
  // A fixed quantiser is taken from each picture, not from the context.
  picture_->quality = context_->global_quality;
  if (avcodec_send_frame(context_.get(), picture_.get()) < 0)
    throw std::runtime_error("the video encoder refuses a picture");
}

std::optional<EncodedPicture> VideoEncoder::receivePicture() {
  const int received = avcodec_receive_packet(context_.get(), packet_.get());
  if (received == AVERROR(EAGAIN)) return std::nullopt;
  if (received < 0) throw std::runtime_error("the video encoder fails");
  EncodedPicture picture;
  const std::span<const uint8_t> data(packet_->data, static_cast<std::size_t>(packet_->size));
  picture.data = format_.codec == VideoCodec::kH264
                     ? withFourByteStartCodes(data)
                     : std::vector<uint8_t>(data.begin(), data.end());
  picture.key = (packet_->flags & AV_PKT_FLAG_KEY) != 0;
  av_packet_unref(packet_.get());
  return picture;
}

}  // namespace pocketeye::recorder_sim
