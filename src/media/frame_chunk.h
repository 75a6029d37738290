#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace pocketeye {

// One chunk of a media payload: a coded picture or a block of coded audio.
struct FrameChunk {
  static constexpr std::size_t kHeaderSize = 12;
  static constexpr uint16_t kKeyPicture = 1;
  static constexpr uint16_t kTurnedKeyPicture = 16385;
  static constexpr uint16_t kG726Audio = 4099;

  uint16_t frameType = 0;
  uint32_t intervalMs = 0;  // until the frame is due; 0 when not given
  std::span<const uint8_t> data;

  // The bytes the chunk takes in its payload, header included.
  std::size_t footprint() const { return kHeaderSize + data.size(); }
};

bool isPictureFrameType(uint16_t frameType);

// The chunk that starts at offset. Nothing when its header or its data would run past the end
// of the payload: such a chunk ends the payload.
std::optional<FrameChunk> chunkAt(std::span<const uint8_t> payload, std::size_t offset);

}  // namespace pocketeye
