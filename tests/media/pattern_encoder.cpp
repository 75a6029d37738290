#include "media/pattern_encoder.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

namespace pocketeye::testing {

namespace {

constexpr int kFramesPerSecond = 25;

void check(int result, const std::string& what) {
  if (result < 0) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(result, text, sizeof text);
    throw std::runtime_error(what + ": " + text);
  }
}

Rgb patternColour(int x, int y, int width, int height) {
  const bool right = x >= width / 2;
  const bool bottom = y >= height / 2;
  return bottom ? (right ? kBottomRight : kBottomLeft) : (right ? kTopRight : kTopLeft);
}

// BT.601 Y, Cb or Cr of a colour, in limited or full range.
int component(int plane, const Rgb& c, bool fullRange) {
  const double y = 0.299 * c.red + 0.587 * c.green + 0.114 * c.blue;
  const double chroma[] = {y, (c.blue - y) / 1.772, (c.red - y) / 1.402};
  const double scale = fullRange ? 1.0 : (plane == 0 ? 219.0 : 224.0) / 255.0;
  const double offset = plane == 0 ? (fullRange ? 0 : 16) : 128;
  return std::clamp(static_cast<int>(std::lround(offset + chroma[plane] * scale)), 0, 255);
}

// Every chroma sample takes the colour of the luma sample at its top left, so that no sample
// mixes two quadrants or reads past the picture's edge.
void fillPattern(AVFrame& frame, bool fullRange) {
  const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
  for (int plane = 0; plane < format->nb_components; ++plane) {
    const int shiftX = plane == 0 ? 0 : format->log2_chroma_w;
    const int shiftY = plane == 0 ? 0 : format->log2_chroma_h;
    const int depthShift = format->comp[plane].depth - 8;
    const int step = format->comp[plane].step;
    const int planeWidth = -((-frame.width) >> shiftX);
    const int planeHeight = -((-frame.height) >> shiftY);
    for (int y = 0; y < planeHeight; ++y) {
      uint8_t* row = frame.data[plane] + y * frame.linesize[plane];
      for (int x = 0; x < planeWidth; ++x) {
        const Rgb colour = patternColour(x << shiftX, y << shiftY, frame.width, frame.height);
        const int value = component(plane, colour, fullRange) << depthShift;
        row[x * step] = static_cast<uint8_t>(value);
        if (step == 2) row[x * step + 1] = static_cast<uint8_t>(value >> 8);
      }
    }
  }
}

}  // namespace

struct PatternEncoder::State {
  AVCodecContext* context = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  int64_t nextPts = 0;

  ~State() {
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&context);
  }
};

PatternEncoder::PatternEncoder(const EncoderSettings& settings)
    : state_(std::make_unique<State>()) {
  av_log_set_level(AV_LOG_ERROR);  // the encoders' statistics would bury the test output
  const AVCodec* codec = avcodec_find_encoder_by_name(settings.codec.c_str());
  if (codec == nullptr) throw std::runtime_error("no encoder " + settings.codec);
  const AVPixelFormat format = av_get_pix_fmt(settings.pixelFormat.c_str());
  State& state = *state_;
  state.context = avcodec_alloc_context3(codec);
  state.frame = av_frame_alloc();
  state.packet = av_packet_alloc();
  AVCodecContext& context = *state.context;
  context.width = settings.width;
  context.height = settings.height;
  context.pix_fmt = format;
  context.time_base = {1, kFramesPerSecond};
  context.framerate = {kFramesPerSecond, 1};
  context.gop_size = 250;
  context.max_b_frames = 0;
  context.thread_count = 1;
  if (settings.aspectNumerator != 0) {
    context.sample_aspect_ratio = {settings.aspectNumerator, settings.aspectDenominator};
  }
  AVDictionary* options = nullptr;
  for (const auto& [name, value] : settings.options)
    av_dict_set(&options, name.c_str(), value.c_str(), 0);
  const int opened = avcodec_open2(state.context, codec, &options);
  av_dict_free(&options);
  check(opened, "opening " + settings.codec);

  AVFrame& frame = *state.frame;
  frame.width = settings.width;
  frame.height = settings.height;
  frame.format = format;
  check(av_frame_get_buffer(state.frame, 0), "frame buffer");
  fillPattern(frame, settings.pixelFormat.starts_with("yuvj"));
}

PatternEncoder::~PatternEncoder() = default;

std::vector<uint8_t> PatternEncoder::encode(bool key) {
  State& state = *state_;
  state.frame->pts = state.nextPts++;
  state.frame->pict_type = key ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
  check(avcodec_send_frame(state.context, state.frame), "encoding");
  check(avcodec_receive_packet(state.context, state.packet), "taking the coded picture");
  std::vector<uint8_t> coded(state.packet->data, state.packet->data + state.packet->size);
  av_packet_unref(state.packet);
  return coded;
}

std::vector<uint8_t> encodeKeyPicture(const EncoderSettings& settings) {
  PatternEncoder encoder(settings);
  return encoder.encode(true);
}

}  // namespace pocketeye::testing
