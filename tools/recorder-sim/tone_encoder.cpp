#include "tone_encoder.h"

#include <cerrno>
#include <cmath>
#include <numbers>
#include <stdexcept>

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace pocketeye::recorder_sim {

namespace {

constexpr int kSampleRate = 8000;
constexpr int kBitRate = 32000;
constexpr double kToneHz = 440.0;
constexpr double kAmplitude = 8000.0;

int16_t toneSample(uint64_t number) {
  const double phase = 2.0 * std::numbers::pi * kToneHz * static_cast<double>(number) / kSampleRate;
  return static_cast<int16_t>(std::lround(kAmplitude * std::sin(phase)));
}

}  // namespace

ToneEncoder::ToneEncoder() {
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_ADPCM_G726);
  if (codec == nullptr) throw std::runtime_error("libavcodec has no G.726 encoder");
  context_.reset(avcodec_alloc_context3(codec));
  samples_.reset(av_frame_alloc());
  packet_.reset(av_packet_alloc());
  if (!context_ || !samples_ || !packet_) throw std::runtime_error("out of memory for audio");
  context_->sample_rate = kSampleRate;
  context_->sample_fmt = AV_SAMPLE_FMT_S16;
  context_->bit_rate = kBitRate;
  context_->time_base = AVRational{1, kSampleRate};
  av_channel_layout_default(&context_->ch_layout, 1);
  if (avcodec_open2(context_.get(), codec, nullptr) < 0)
    throw std::runtime_error("the G.726 encoder refuses 32 kbit/s");
  samples_->format = context_->sample_fmt;
  samples_->nb_samples = context_->frame_size;
  samples_->sample_rate = kSampleRate;
  av_channel_layout_default(&samples_->ch_layout, 1);
  if (av_frame_get_buffer(samples_.get(), 0) < 0)
    throw std::runtime_error("no sample buffer for the G.726 encoder");
}

std::vector<uint8_t> ToneEncoder::nextBlock() {
  while (coded_.size() < kBlockBytes)
    encodeFrame();
  const auto end = coded_.begin() + static_cast<std::ptrdiff_t>(kBlockBytes);
  std::vector<uint8_t> block(coded_.begin(), end);
  coded_.erase(coded_.begin(), end);
  return block;
}

void ToneEncoder::encodeFrame() {
  if (av_frame_make_writable(samples_.get()) < 0)
    throw std::runtime_error("no sample buffer for the G.726 encoder");
  samples_->pts = static_cast<int64_t>(sampleNumber_);
  auto* samples = reinterpret_cast<int16_t*>(samples_->data[0]);
  for (int i = 0; i < samples_->nb_samples; ++i)
    samples[i] = toneSample(sampleNumber_++);
  if (avcodec_send_frame(context_.get(), samples_.get()) < 0)
    throw std::runtime_error("the G.726 encoder refuses samples");
  takePackets();
}

void ToneEncoder::takePackets() {
  while (true) {
    const int received = avcodec_receive_packet(context_.get(), packet_.get());
    if (received == AVERROR(EAGAIN)) return;
    if (received < 0) throw std::runtime_error("the G.726 encoder fails");
    coded_.insert(coded_.end(), packet_->data, packet_->data + packet_->size);
    av_packet_unref(packet_.get());
  }
}

}  // namespace pocketeye::recorder_sim
