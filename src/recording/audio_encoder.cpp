#include "recording/audio_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
}

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include "recording/av_error_text.h"

namespace pocketeye {

namespace {

constexpr int64_t kOpusBitRate = 16000;
constexpr int64_t kAacBitRate = 24000;
constexpr float kSampleScale = 32768.0F;

const AVCodec* encoderFor(CAudioEncoder::Format format) {
  if (format == CAudioEncoder::Format::kAac) return avcodec_find_encoder(AV_CODEC_ID_AAC);
  // libopus takes 8000 Hz as it is; FFmpeg's own Opus encoder is experimental.
  return avcodec_find_encoder_by_name("libopus");
}

// The encoder's own sample format when it takes 16-bit or float samples.
AVSampleFormat sampleFormatOf(const AVCodec& codec) {
  for (const AVSampleFormat* format = codec.sample_fmts;
       format != nullptr && *format != AV_SAMPLE_FMT_NONE; ++format) {
    if (*format == AV_SAMPLE_FMT_S16 || *format == AV_SAMPLE_FMT_FLT ||
        *format == AV_SAMPLE_FMT_FLTP) {
      return *format;
    }
  }
  return AV_SAMPLE_FMT_NONE;
}

// The encoders' own chatter (AAC's statistics at the end) is not for the user.
void silenceLibraryLog() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

}  // namespace

CAudioEncoder::~CAudioEncoder() {
  av_packet_free(&packet_);
  av_frame_free(&frame_);
  avcodec_free_context(&context_);
}

const char* CAudioEncoder::codecName(Format format) {
  return format == Format::kAac ? "aac" : "opus";
}

bool CAudioEncoder::open(Format format) {
  silenceLibraryLog();
  const AVCodec* codec = encoderFor(format);
  const AVSampleFormat sampleFormat =
      codec != nullptr ? sampleFormatOf(*codec) : AV_SAMPLE_FMT_NONE;
  if (sampleFormat == AV_SAMPLE_FMT_NONE) {
    failure_ = std::string("no ") + codecName(format) + " encoder in this libavcodec";
    return false;
  }
  context_ = avcodec_alloc_context3(codec);
  frame_ = av_frame_alloc();
  packet_ = av_packet_alloc();
  if (context_ == nullptr || frame_ == nullptr || packet_ == nullptr) {
    return fail("no memory for the audio encoder", AVERROR(ENOMEM));
  }
  context_->sample_rate = kSampleRate;
  context_->sample_fmt = sampleFormat;
  av_channel_layout_default(&context_->ch_layout, 1);
  context_->bit_rate = format == Format::kAac ? kAacBitRate : kOpusBitRate;
  context_->time_base = {1, kSampleRate};
  // The container keeps the headers once, not in every packet.
  context_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (const int error = avcodec_open2(context_, codec, nullptr); error < 0) {
    return fail(std::string("the ") + codecName(format) + " encoder did not open", error);
  }
  frame_->format = context_->sample_fmt;
  frame_->sample_rate = kSampleRate;
  av_channel_layout_copy(&frame_->ch_layout, &context_->ch_layout);
  frame_->nb_samples = context_->frame_size > 0 ? context_->frame_size : kSampleRate / 50;
  if (const int error = av_frame_get_buffer(frame_, 0); error < 0) {
    return fail("no memory for audio frames", error);
  }
  return true;
}

bool CAudioEncoder::describe(AVCodecParameters& parameters) const {
  return context_ != nullptr && avcodec_parameters_from_context(&parameters, context_) >= 0;
}

bool CAudioEncoder::encode(std::span<const int16_t> samples, int64_t startSample,
                           const PacketHandler& handler) {
  if (context_ == nullptr) return false;
  const int64_t running = pendingStart_ + static_cast<int64_t>(pending_.size());
  if (!started_ || std::llabs(startSample - running) > kGapSamples) {
    if (started_ && !pending_.empty() && !sendFrame(handler)) return false;
    pending_.clear();
    // Never back over a frame already given.
    pendingStart_ = started_ ? std::max(startSample, running) : startSample;
    started_ = true;
  }
  const auto frameSize = static_cast<std::size_t>(frame_->nb_samples);
  for (const int16_t sample : samples) {
    pending_.push_back(sample);
    if (pending_.size() == frameSize && !sendFrame(handler)) return false;
  }
  return true;
}

bool CAudioEncoder::flush(const PacketHandler& handler) {
  if (context_ == nullptr) return false;
  if (!pending_.empty() && !sendFrame(handler)) return false;
  if (const int error = avcodec_send_frame(context_, nullptr); error < 0 && error != AVERROR_EOF) {
    return fail("the audio encoder did not finish", error);
  }
  return receivePackets(handler);
}

// The frame in hand, padded with silence to the encoder's frame size.
bool CAudioEncoder::sendFrame(const PacketHandler& handler) {
  if (const int error = av_frame_make_writable(frame_); error < 0) {
    return fail("no memory for audio frames", error);
  }
  const auto frameSize = static_cast<std::size_t>(frame_->nb_samples);
  pending_.resize(frameSize, 0);
  if (context_->sample_fmt == AV_SAMPLE_FMT_S16) {
    std::copy(pending_.begin(), pending_.end(), reinterpret_cast<int16_t*>(frame_->data[0]));
  } else {
    auto* out = reinterpret_cast<float*>(frame_->data[0]);
    for (std::size_t i = 0; i < frameSize; ++i)
      out[i] = static_cast<float>(pending_[i]) / kSampleScale;
  }
  frame_->pts = pendingStart_;
  pendingStart_ += static_cast<int64_t>(frameSize);
  pending_.clear();
  if (const int error = avcodec_send_frame(context_, frame_); error < 0) {
    return fail("the audio encoder refused a frame", error);
  }
  return receivePackets(handler);
}

bool CAudioEncoder::receivePackets(const PacketHandler& handler) {
  for (;;) {
    const int error = avcodec_receive_packet(context_, packet_);
    if (error == AVERROR(EAGAIN) || error == AVERROR_EOF) return true;
    if (error < 0) return fail("the audio encoder failed", error);
    const bool handled = handler(*packet_);
    av_packet_unref(packet_);
    if (!handled) return false;
  }
}

bool CAudioEncoder::fail(const std::string& what, int error) {
  failure_ = what + ": " + avErrorText(error);
  return false;
}

}  // namespace pocketeye
