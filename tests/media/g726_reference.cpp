#include "media/g726_reference.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
}

namespace pocketeye::testing {
namespace {

constexpr int kSampleRate = 8000;
constexpr int64_t kBitRate = 32000;
constexpr int kBitsPerCode = 4;
// The encoder takes frames of any length; this one keeps the packets small.
constexpr int kEncoderFrameSamples = 1024;

struct ContextDeleter {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameDeleter {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketDeleter {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using ContextPtr = std::unique_ptr<AVCodecContext, ContextDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;

void check(int result, const char* what) {
  if (result < 0) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(result, text, sizeof text);
    throw std::runtime_error(std::string(what) + ": " + text);
  }
}

ContextPtr openContext(const AVCodec* codec) {
  if (codec == nullptr) throw std::runtime_error("FFmpeg has no G.726 codec");
  ContextPtr context(avcodec_alloc_context3(codec));
  context->sample_rate = kSampleRate;
  context->bit_rate = kBitRate;
  context->bits_per_coded_sample = kBitsPerCode;
  context->sample_fmt = AV_SAMPLE_FMT_S16;
  av_channel_layout_default(&context->ch_layout, 1);
  check(avcodec_open2(context.get(), codec, nullptr), "avcodec_open2");
  return context;
}

void appendPackets(AVCodecContext* context, AVPacket* packet, std::vector<uint8_t>& codes) {
  while (avcodec_receive_packet(context, packet) == 0) {
    codes.insert(codes.end(), packet->data, packet->data + packet->size);
    av_packet_unref(packet);
  }
}

void appendSamples(AVCodecContext* context, AVFrame* frame, std::vector<int16_t>& samples) {
  while (avcodec_receive_frame(context, frame) == 0) {
    if (frame->format != AV_SAMPLE_FMT_S16) throw std::runtime_error("unexpected sample format");
    const auto* data = reinterpret_cast<const int16_t*>(frame->data[0]);
    samples.insert(samples.end(), data, data + frame->nb_samples);
    av_frame_unref(frame);
  }
}

}  // namespace

std::vector<uint8_t> encodeWithFfmpeg(std::span<const int16_t> samples) {
  const ContextPtr context = openContext(avcodec_find_encoder_by_name("g726"));
  const FramePtr frame(av_frame_alloc());
  const PacketPtr packet(av_packet_alloc());
  std::vector<uint8_t> codes;
  for (std::size_t start = 0; start < samples.size(); start += kEncoderFrameSamples) {
    const std::size_t count = std::min<std::size_t>(kEncoderFrameSamples, samples.size() - start);
    frame->nb_samples = static_cast<int>(count);
    frame->format = AV_SAMPLE_FMT_S16;
    frame->sample_rate = kSampleRate;
    check(av_channel_layout_copy(&frame->ch_layout, &context->ch_layout), "channel layout");
    check(av_frame_get_buffer(frame.get(), 0), "av_frame_get_buffer");
    std::memcpy(frame->data[0], samples.data() + start, count * sizeof(int16_t));
    check(avcodec_send_frame(context.get(), frame.get()), "avcodec_send_frame");
    av_frame_unref(frame.get());
    appendPackets(context.get(), packet.get(), codes);
  }
  check(avcodec_send_frame(context.get(), nullptr), "flush encoder");
  appendPackets(context.get(), packet.get(), codes);
  return codes;
}

std::vector<int16_t> decodeWithFfmpeg(std::span<const uint8_t> codes, G726Packing packing) {
  const char* name = packing == G726Packing::kHighNibbleFirst ? "g726" : "g726le";
  const ContextPtr context = openContext(avcodec_find_decoder_by_name(name));
  const FramePtr frame(av_frame_alloc());
  const PacketPtr packet(av_packet_alloc());
  check(av_new_packet(packet.get(), static_cast<int>(codes.size())), "av_new_packet");
  std::copy(codes.begin(), codes.end(), packet->data);
  std::vector<int16_t> samples;
  check(avcodec_send_packet(context.get(), packet.get()), "avcodec_send_packet");
  appendSamples(context.get(), frame.get(), samples);
  check(avcodec_send_packet(context.get(), nullptr), "flush decoder");
  appendSamples(context.get(), frame.get(), samples);
  return samples;
}

}  // namespace pocketeye::testing
