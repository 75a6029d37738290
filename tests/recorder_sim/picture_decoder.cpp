#include "picture_decoder.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace pocketeye::recorder_sim {

PictureDecoder::PictureDecoder(AVCodecID codec)
    : context_(avcodec_alloc_context3(avcodec_find_decoder(codec))),
      frame_(av_frame_alloc()),
      packet_(av_packet_alloc()) {
  if (!context_) throw std::runtime_error("no decoder");
  // A damaged picture fails the decoding instead of being concealed.
  context_->err_recognition = AV_EF_EXPLODE;
  if (avcodec_open2(context_.get(), context_->codec, nullptr) < 0)
    throw std::runtime_error("no decoder");
}

std::vector<PictureSize> PictureDecoder::decode(std::span<const uint8_t> picture) {
  // av_new_packet pads the data as the decoders need.
  if (av_new_packet(packet_.get(), static_cast<int>(picture.size())) < 0)
    throw std::runtime_error("no packet");
  std::memcpy(packet_->data, picture.data(), picture.size());
  const int sent = avcodec_send_packet(context_.get(), packet_.get());
  av_packet_unref(packet_.get());
  if (sent < 0) throw std::runtime_error("the decoder refuses the picture");
  std::vector<PictureSize> sizes;
  while (avcodec_receive_frame(context_.get(), frame_.get()) == 0) {
    sizes.push_back({static_cast<uint32_t>(frame_->width), static_cast<uint32_t>(frame_->height)});
    av_frame_unref(frame_.get());
  }
  return sizes;
}

}  // namespace pocketeye::recorder_sim
