#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace pocketeye {

// What the recorder may announce on the media connection, checked before memory is taken for
// it. The payload bound is far above any picture a camera of this product line sends.
inline constexpr std::size_t kHeaderLengthBytes = 4;
inline constexpr uint32_t kHeaderLengthLimit = 8'192'000;  // a header length must stay below
inline constexpr std::size_t kMinPacketHeaderBytes = 20;   // up to and including the kind
inline constexpr uint32_t kMaxPayloadBytes = 8 * 1024 * 1024;
inline constexpr uint16_t kDescriptionPacketKind = 128;

// The two fields of a packet header that the client reads.
struct PacketHeader {
  uint32_t payloadLength = 0;
  uint16_t kind = 0;
};

// The length word in front of every packet; nothing when it reaches the limit.
std::optional<uint32_t> parseHeaderLength(std::span<const uint8_t> lengthBytes);

// Nothing for a header too short to hold the kind, or one that announces a payload past the
// bound: either ends the stream.
std::optional<PacketHeader> parsePacketHeader(std::span<const uint8_t> header);

}  // namespace pocketeye
