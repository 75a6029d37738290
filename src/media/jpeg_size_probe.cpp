#include "media/jpeg_size_probe.h"

#include <cstddef>

namespace pocketeye {

namespace {

constexpr uint8_t kMarkerPrefix = 0xFF;
constexpr uint8_t kStartOfImage = 0xD8;
constexpr uint8_t kEndOfImage = 0xD9;
constexpr uint8_t kStartOfScan = 0xDA;
constexpr uint8_t kFirstRestart = 0xD0;
constexpr uint8_t kLastRestart = 0xD7;
constexpr uint8_t kTemporary = 0x01;
// From the marker's FF: the marker, the segment length, the sample precision, then the height
// and the width, big-endian.
constexpr std::size_t kHeightOffset = 5;
constexpr std::size_t kWidthOffset = 7;
constexpr std::size_t kFrameHeaderBytes = 9;

bool isStartOfFrame(uint8_t marker) {
  switch (marker) {
    case 0xC0:
    case 0xC1:
    case 0xC2:
    case 0xC3:
    case 0xC9:
    case 0xCA:
    case 0xCB:
      return true;
    default:
      return false;
  }
}

uint32_t bigEndian16(std::span<const uint8_t> data, std::size_t at) {
  return (uint32_t{data[at]} << 8) | data[at + 1];
}

// The offset of the next FF followed by a non-zero byte at or after at: the marker that ends
// entropy-coded data.
std::size_t skipEntropyCodedData(std::span<const uint8_t> data, std::size_t at) {
  while (at + 1 < data.size() && !(data[at] == kMarkerPrefix && data[at + 1] != 0))
    ++at;
  return at;
}

std::optional<PictureSize> readFrameHeader(std::span<const uint8_t> data, std::size_t at) {
  if (at + kFrameHeaderBytes > data.size()) return std::nullopt;
  const uint32_t height = bigEndian16(data, at + kHeightOffset);
  const uint32_t width = bigEndian16(data, at + kWidthOffset);
  if (!isPlausiblePictureSize(width, height)) return std::nullopt;
  return PictureSize{static_cast<int32_t>(width), static_cast<int32_t>(height)};
}

}  // namespace

std::optional<PictureSize> probeJpegPictureSize(std::span<const uint8_t> data) {
  if (data.size() < 2 || data[0] != kMarkerPrefix || data[1] != kStartOfImage) return std::nullopt;
  std::size_t at = 2;
  while (at + 1 < data.size()) {
    if (data[at] != kMarkerPrefix) return std::nullopt;
    const uint8_t marker = data[at + 1];
    if (marker == kMarkerPrefix) {  // fill byte
      ++at;
    } else if (marker == kEndOfImage) {
      return std::nullopt;
    } else if (isStartOfFrame(marker)) {
      return readFrameHeader(data, at);
    } else if (marker >= kFirstRestart && marker <= kLastRestart) {
      at = skipEntropyCodedData(data, at + 2);
    } else if (marker == kStartOfImage || marker == kTemporary) {
      at += 2;
    } else {
      if (at + 4 > data.size()) return std::nullopt;
      const uint32_t length = bigEndian16(data, at + 2);
      if (length < 2) return std::nullopt;
      at += 2 + length;
      if (marker == kStartOfScan) at = skipEntropyCodedData(data, at);
    }
  }
  return std::nullopt;
}

}  // namespace pocketeye
