#include "h264_test_stream.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

#include <memory>
#include <stdexcept>

namespace pocketeye::bench {

namespace {

struct CodecContextFree {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFree {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFree {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

std::unique_ptr<AVCodecContext, CodecContextFree> openEncoder(int width, int height,
                                                              int keyInterval) {
  av_log_set_level(AV_LOG_ERROR);  // x264's statistics are not part of the figures
  const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
  if (codec == nullptr) throw std::runtime_error("libavcodec has no libx264 encoder");
  std::unique_ptr<AVCodecContext, CodecContextFree> context(avcodec_alloc_context3(codec));
  context->width = width;
  context->height = height;
  context->time_base = {1, 25};
  context->framerate = {25, 1};
  context->pix_fmt = AV_PIX_FMT_YUV420P;
  context->gop_size = keyInterval;
  context->max_b_frames = 0;
  context->thread_count = 1;
  av_opt_set(context->priv_data, "preset", "veryfast", 0);
  av_opt_set(context->priv_data, "tune", "zerolatency", 0);
  av_opt_set(context->priv_data, "x264-params", "repeat-headers=1", 0);
  if (avcodec_open2(context.get(), codec, nullptr) < 0) {
    throw std::runtime_error("cannot open libx264");
  }
  return context;
}

void paintPattern(AVFrame& frame, int index) {
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      frame.data[0][y * frame.linesize[0] + x] = static_cast<uint8_t>(x + y + 3 * index);
    }
  }
  for (int y = 0; y < frame.height / 2; ++y) {
    for (int x = 0; x < frame.width / 2; ++x) {
      frame.data[1][y * frame.linesize[1] + x] = static_cast<uint8_t>(128 + x - index);
      frame.data[2][y * frame.linesize[2] + x] = static_cast<uint8_t>(128 + y + index);
    }
  }
}

void drain(AVCodecContext& context, AVPacket& packet, std::vector<CodedPicture>& pictures) {
  while (avcodec_receive_packet(&context, &packet) == 0) {
    pictures.push_back({std::vector<uint8_t>(packet.data, packet.data + packet.size),
                        (packet.flags & AV_PKT_FLAG_KEY) != 0});
    av_packet_unref(&packet);
  }
}

}  // namespace

std::vector<CodedPicture> encodeH264TestStream(int width, int height, int pictures,
                                               int keyInterval) {
  auto context = openEncoder(width, height, keyInterval);
  std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
  frame->format = AV_PIX_FMT_YUV420P;
  frame->width = width;
  frame->height = height;
  if (av_frame_get_buffer(frame.get(), 0) < 0) throw std::runtime_error("no frame buffer");
  std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
  std::vector<CodedPicture> coded;
  for (int index = 0; index < pictures; ++index) {
    if (av_frame_make_writable(frame.get()) < 0) throw std::runtime_error("frame not writable");
    paintPattern(*frame, index);
    frame->pts = index;
    if (avcodec_send_frame(context.get(), frame.get()) < 0) throw std::runtime_error("encode");
    drain(*context, *packet, coded);
  }
  avcodec_send_frame(context.get(), nullptr);
  drain(*context, *packet, coded);
  return coded;
}

}  // namespace pocketeye::bench
