#pragma once

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace pocketeye::recorder_sim {

// libavcodec objects owned like any other: freed through the library's own free function,
// which takes the pointer's address.
template <typename T, void (*Free)(T**)>
struct AvFree {
  void operator()(T* object) const { Free(&object); }
};

using CodecContextPointer =
    std::unique_ptr<AVCodecContext, AvFree<AVCodecContext, avcodec_free_context>>;
using FramePointer = std::unique_ptr<AVFrame, AvFree<AVFrame, av_frame_free>>;
using PacketPointer = std::unique_ptr<AVPacket, AvFree<AVPacket, av_packet_free>>;

}  // namespace pocketeye::recorder_sim
