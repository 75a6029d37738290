#include "media_packet.h"

#include <algorithm>
#include <stdexcept>

namespace pocketeye::recorder_sim::media {

namespace {

constexpr std::size_t kLengthWordBytes = 4;
constexpr std::size_t kPayloadLengthOffset = 4;
constexpr std::size_t kTimeOffset = 8;
constexpr std::size_t kSessionOffset = 12;
constexpr std::size_t kKindOffset = 18;
constexpr std::size_t kTagBytes = 4;
constexpr std::size_t kWidthOffset = 6;
constexpr std::size_t kHeightOffset = 8;
constexpr std::size_t kDescriptionFieldBytes = 10;

void put16(std::span<uint8_t> bytes, std::size_t at, uint16_t value) {
  bytes[at] = static_cast<uint8_t>(value);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

void put32(std::span<uint8_t> bytes, std::size_t at, uint32_t value) {
  put16(bytes, at, static_cast<uint16_t>(value));
  put16(bytes, at + 2, static_cast<uint16_t>(value >> 16));
}

uint32_t get32(std::span<const uint8_t> bytes, std::size_t at) {
  uint32_t value = 0;
  for (std::size_t i = 4; i-- > 0;)
    value = value << 8 | bytes[at + i];
  return value;
}

}  // namespace

std::vector<uint8_t> packetHead(const PacketHead& head) {
  if (head.headerLength < kMinHeaderLength) throw std::invalid_argument("header too short");
  std::vector<uint8_t> bytes(kLengthWordBytes + head.headerLength);
  put32(bytes, 0, head.headerLength);
  const std::span<uint8_t> header = std::span(bytes).subspan(kLengthWordBytes);
  put32(header, 0, head.sequence);
  put32(header, kPayloadLengthOffset, head.payloadLength);
  put32(header, kTimeOffset, head.timeMs);
  put32(header, kSessionOffset, head.session);
  put16(header, kKindOffset, static_cast<uint16_t>(head.kind));
  return bytes;
}

void appendFrameChunk(std::vector<uint8_t>& payload, FrameType type, uint32_t intervalMs,
                      std::span<const uint8_t> data) {
  const std::size_t at = payload.size();
  payload.resize(at + kChunkHeaderBytes);
  const std::span<uint8_t> header = std::span(payload).subspan(at);
  put16(header, 2, static_cast<uint16_t>(type));
  put32(header, 4, intervalMs);
  put32(header, kChunkSizeOffset, static_cast<uint32_t>(data.size()));
  payload.insert(payload.end(), data.begin(), data.end());
}

void overstateFirstChunk(std::vector<uint8_t>& payload, uint32_t extraBytes) {
  put32(payload, kChunkSizeOffset, get32(payload, kChunkSizeOffset) + extraBytes);
}

std::vector<uint8_t> streamDescription(std::string_view codecTag, PictureSize size,
                                       std::size_t length) {
  std::vector<uint8_t> fields(std::max(length, kDescriptionFieldBytes));
  std::copy_n(codecTag.begin(), std::min(codecTag.size(), kTagBytes), fields.begin());
  put16(fields, kWidthOffset, static_cast<uint16_t>(size.width));
  put16(fields, kHeightOffset, static_cast<uint16_t>(size.height));
  fields.resize(length);
  return fields;
}

}  // namespace pocketeye::recorder_sim::media
