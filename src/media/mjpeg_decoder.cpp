#include "media/mjpeg_decoder.h"

#include <cstdio>
#include <string_view>

#include "media/codec_adapter.h"
#include "media/jpeg_size_probe.h"

namespace pocketeye {

namespace {
constexpr std::string_view kTag = "ZAMJ";
constexpr std::size_t kFailureBufferSize = 200;
}  // namespace

CMjpegDecoder::~CMjpegDecoder() {
  stopDecoder();
}

bool CMjpegDecoder::takesTag(std::span<const uint8_t> description) {
  return description.size() >= kTag.size() &&
         std::string_view(reinterpret_cast<const char*>(description.data()), kTag.size()) == kTag;
}

bool CMjpegDecoder::initDecoder(std::span<const uint8_t> description) {
  return takesTag(description) && CStreamDecoder::initDecoder(description);
}

bool CMjpegDecoder::startDecoder() {
  return startWithCodec(kStartSize, CCodecAdapter::kModeJpeg);
}

void CMjpegDecoder::preparePicture(const FrameChunk& chunk, bool keyFlag) {
  const std::optional<PictureSize> size = probeJpegPictureSize(chunk.data);
  if (size) {
    applyProbedSize(*size, CCodecAdapter::kModeJpeg);
  } else {
    logFailure("GetMJPEGPictureSize Error>>" + chunkSummary("ZaD", chunk, keyFlag),
               "no JPEG frame header that gives the picture size");
  }
}

bool CMjpegDecoder::turnsPicture(uint16_t frameType) const {
  return frameType == FrameChunk::kTurnedKeyPicture;
}

std::string CMjpegDecoder::failureMessage(const FrameChunk& chunk, bool keyFlag) const {
  const PictureSize size = currentSize();
  char text[kFailureBufferSize];
  // No buffer address: it helps nobody, and tells where memory lies.
  std::snprintf(text, sizeof text,
                "MjD:p_sz=%d,p_type=%u,w=%u,h=%u,b_sz=%d,time=%u,f_rate=%u,bKey=%d",
                static_cast<int>(chunk.data.size()), unsigned{chunk.frameType},
                static_cast<unsigned>(size.width), static_cast<unsigned>(size.height),
                static_cast<int>(outputCapacity()), unsigned{chunk.intervalMs},
                unsigned{frameRate(chunk.intervalMs)}, keyFlag ? 1 : 0);
  return text;
}

}  // namespace pocketeye
