#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "picture_size.h"

namespace pocketeye::recorder_sim {

// The bytes of the media connection, little-endian without gaps. A packet is the header length
// L (4 bytes), a header of L bytes and the payload; the header carries
//   0  the packet's number on its connection, from 0
//   4  the payload length
//   8  milliseconds since PLAY
//   12 the stream session number
//   16 two zero bytes
//   18 the packet kind
// and zero bytes after that.
namespace media {

inline constexpr uint32_t kMinHeaderLength = 20;

enum class PacketKind : uint16_t {
  kPicture = 1,  // a picture chunk, perhaps audio chunks after it
  kAudio = 2,    // audio chunks only
  kDescription = 128,
};

enum class FrameType : uint16_t {
  kKeyPicture = 1,
  kPicture = 2,
  kAudio = 4099,
  kTurnedKeyPicture = 16385,
};

inline constexpr std::size_t kChunkHeaderBytes = 12;
// Where a chunk header keeps its data size.
inline constexpr std::size_t kChunkSizeOffset = 8;

struct PacketHead {
  uint32_t headerLength = 40;
  uint32_t payloadLength = 0;
  PacketKind kind = PacketKind::kPicture;
  uint32_t sequence = 0;
  uint32_t timeMs = 0;
  uint32_t session = 0;
};

// The length word and the header: everything of a packet before its payload. Throws
// std::invalid_argument for a header too short for its fields.
std::vector<uint8_t> packetHead(const PacketHead& head);

// Two zero bytes, the frame type, the interval until the frame is due and the data size, then
// the data.
void appendFrameChunk(std::vector<uint8_t>& payload, FrameType type, uint32_t intervalMs,
                      std::span<const uint8_t> data);

// Makes the payload's first chunk claim more data than it holds.
void overstateFirstChunk(std::vector<uint8_t>& payload, uint32_t extraBytes);

// The stream description: the four characters of the codec tag, two zero bytes, width and
// height (16 bits each), zero bytes up to the length; a length below 10 cuts it short.
std::vector<uint8_t> streamDescription(std::string_view codecTag, PictureSize size,
                                       std::size_t length);

}  // namespace media
}  // namespace pocketeye::recorder_sim
