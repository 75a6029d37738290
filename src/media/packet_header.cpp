#include "media/packet_header.h"

#include "base/little_endian.h"

namespace pocketeye {

namespace {

constexpr std::size_t kPayloadLengthOffset = 4;
constexpr std::size_t kKindOffset = 18;

}  // namespace

std::optional<uint32_t> parseHeaderLength(std::span<const uint8_t> lengthBytes) {
  if (lengthBytes.size() < kHeaderLengthBytes) return std::nullopt;
  const uint32_t length = littleEndian32(lengthBytes, 0);
  if (length >= kHeaderLengthLimit) return std::nullopt;
  return length;
}

std::optional<PacketHeader> parsePacketHeader(std::span<const uint8_t> header) {
  if (header.size() < kMinPacketHeaderBytes) return std::nullopt;
  const PacketHeader fields{littleEndian32(header, kPayloadLengthOffset),
                            littleEndian16(header, kKindOffset)};
  if (fields.payloadLength > kMaxPayloadBytes) return std::nullopt;
  return fields;
}

}  // namespace pocketeye
