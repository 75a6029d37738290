#include "media/video_decoder.h"

#include <array>
#include <utility>

#include "media/codec_adapter.h"
#include "media/h264_size_probe.h"
#include "media/mpeg4_size_probe.h"

namespace pocketeye {

namespace {

constexpr std::size_t kTagSize = 4;

constexpr std::array<std::pair<std::string_view, int32_t>, 5> kTags = {{
    {"H264", CVideoDecoder::kFamilyH264},
    {"ZAM4", CVideoDecoder::kFamilyMpeg4},
    {"ZAVO", CVideoDecoder::kFamilyMpeg4},
    {"M4NP", CVideoDecoder::kFamilyM4np},
    {"MXPG", CVideoDecoder::kFamilyMxpg},
}};

}  // namespace

CVideoDecoder::~CVideoDecoder() {
  stopDecoder();
}

std::optional<int32_t> CVideoDecoder::familyOf(std::span<const uint8_t> description) {
  if (description.size() < kTagSize) return std::nullopt;
  const std::string_view tag(reinterpret_cast<const char*>(description.data()), kTagSize);
  for (const auto& [name, family] : kTags) {
    if (name == tag) return family;
  }
  return std::nullopt;
}

bool CVideoDecoder::initDecoder(std::span<const uint8_t> description) {
  const std::optional<int32_t> family = familyOf(description);
  if (!family || !CStreamDecoder::initDecoder(description)) return false;
  family_ = *family;
  return true;
}

int32_t CVideoDecoder::codecMode() const {
  switch (family_) {
    case kFamilyH264:
      return CCodecAdapter::kModeH264;
    case kFamilyMpeg4:
    case kFamilyM4np:  // probed and reopened as MPEG-4, so decoded as MPEG-4 from the start
      return CCodecAdapter::kModeMpeg4;
    default:
      return family_;  // no codec is known for it: it does not open
  }
}

bool CVideoDecoder::startDecoder() {
  return startWithCodec(currentSize(), codecMode());
}

void CVideoDecoder::preparePicture(const FrameChunk& chunk, bool keyFlag) {
  if (chunk.frameType == FrameChunk::kKeyPicture) {
    turned_ = false;
    probeKeyPicture(chunk, keyFlag);
  } else if (chunk.frameType == FrameChunk::kTurnedKeyPicture) {
    turned_ = true;
  }
}

void CVideoDecoder::probeKeyPicture(const FrameChunk& chunk, bool keyFlag) {
  std::optional<PictureSize> size;
  if (family_ == kFamilyH264) {
    size = probeH264PictureSize(chunk.data);
    if (!size) {
      logFailure("GetH264PictureSize Error>>" + chunkSummary("ZaD", chunk, keyFlag),
                 "no sequence parameter set that gives the picture size");
    }
  } else if (family_ == kFamilyMpeg4 || family_ == kFamilyM4np) {
    size = probeMpeg4PictureSize(chunk.data);
    if (!size) {
      logFailure("GetMPEG4PictureSize Error>>" + chunkSummary("ZaD", chunk, keyFlag),
                 "no video object layer header that gives the picture size");
    }
  }
  if (size) applyProbedSize(*size, codecMode());
}

bool CVideoDecoder::turnsPicture(uint16_t) const {
  return turned_;
}

}  // namespace pocketeye
