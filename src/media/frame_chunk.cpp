#include "media/frame_chunk.h"

#include <algorithm>
#include <array>

#include "base/little_endian.h"

namespace pocketeye {

bool isPictureFrameType(uint16_t frameType) {
  constexpr std::array<uint16_t, 16> kPictureTypes = {
      0, 1, 2, 4, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16385, 16386};
  return std::find(kPictureTypes.begin(), kPictureTypes.end(), frameType) != kPictureTypes.end();
}

std::optional<FrameChunk> chunkAt(std::span<const uint8_t> payload, std::size_t offset) {
  if (offset > payload.size() || payload.size() - offset < FrameChunk::kHeaderSize) {
    return std::nullopt;
  }
  const std::span<const uint8_t> header = payload.subspan(offset, FrameChunk::kHeaderSize);
  const uint32_t dataSize = littleEndian32(header, 8);
  const std::size_t dataStart = offset + FrameChunk::kHeaderSize;
  if (dataSize > payload.size() - dataStart) return std::nullopt;
  FrameChunk chunk;
  chunk.frameType = littleEndian16(header, 2);
  chunk.intervalMs = littleEndian32(header, 4);
  chunk.data = payload.subspan(dataStart, dataSize);
  return chunk;
}

}  // namespace pocketeye
