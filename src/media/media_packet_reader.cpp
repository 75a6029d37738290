#include "media/media_packet_reader.h"

#include <array>
#include <string>

#include "media/packet_header.h"
#include "net/byte_source.h"
#include "protocol/framing.h"

namespace pocketeye {

CMediaPacketReader::CMediaPacketReader(uint32_t receiveTimeoutMs)
    : receiveTimeoutMs_(receiveTimeoutMs), header_(kInitialBufferBytes) {}

void CMediaPacketReader::renewPayloadBuffer() {
  payload_ = std::vector<uint8_t>(kInitialBufferBytes);
}

void CMediaPacketReader::releasePayloadBuffer() {
  payload_ = {};
}

Outcome<MediaPacket> CMediaPacketReader::read(ByteSource& source, bool headerFraming) {
  const Outcome<uint32_t> headerLength = readHeaderLength(source);
  if (!headerLength) return headerLength.failure();
  const auto header = readInto(source, header_, *headerLength);
  if (!header) return header.failure();
  if (!headerFraming) return MediaPacket{{}, *header, 0};
  const auto fields = parsePacketHeader(*header);
  if (!fields) {
    return brokenAnswer("media packet header of " + std::to_string(header->size()) +
                        " bytes, or its payload over " + sizeText(kMaxPayloadBytes));
  }
  const auto payload = readInto(source, payload_, fields->payloadLength);
  if (!payload) return payload.failure();
  return MediaPacket{*header, *payload, fields->kind};
}

Outcome<uint32_t> CMediaPacketReader::readHeaderLength(ByteSource& source) {
  std::array<uint8_t, kHeaderLengthBytes> lengthBytes{};
  if (Outcome<void> read = source.receiveExact(lengthBytes, receiveTimeoutMs_); !read) {
    return std::move(read).failure();
  }
  const auto length = parseHeaderLength(lengthBytes);
  if (!length) {
    return brokenAnswer("media header length of " + std::to_string(kHeaderLengthLimit) +
                        " bytes or more");
  }
  return *length;
}

Outcome<std::span<const uint8_t>> CMediaPacketReader::readInto(ByteSource& source,
                                                               std::vector<uint8_t>& buffer,
                                                               uint32_t length) {
  if (length > buffer.size()) buffer = std::vector<uint8_t>(length);
  const std::span<uint8_t> bytes(buffer.data(), length);
  if (Outcome<void> read = source.receiveExact(bytes, receiveTimeoutMs_); !read) {
    return std::move(read).failure();
  }
  return std::span<const uint8_t>(bytes);
}

}  // namespace pocketeye
