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

MediaPacket CMediaPacketReader::read(ByteSource& source, bool headerFraming) {
  const auto header = readInto(source, header_, readHeaderLength(source));
  if (!headerFraming) return MediaPacket{{}, header, 0};
  const auto fields = parsePacketHeader(header);
  if (!fields) {
    throw ProtocolError("media packet header of " + std::to_string(header.size()) +
                        " bytes, or its payload over " + sizeText(kMaxPayloadBytes));
  }
  return MediaPacket{header, readInto(source, payload_, fields->payloadLength), fields->kind};
}

uint32_t CMediaPacketReader::readHeaderLength(ByteSource& source) {
  std::array<uint8_t, kHeaderLengthBytes> lengthBytes{};
  source.receiveExact(lengthBytes, receiveTimeoutMs_);
  const auto length = parseHeaderLength(lengthBytes);
  if (!length) {
    throw ProtocolError("media header length of " + std::to_string(kHeaderLengthLimit) +
                        " bytes or more");
  }
  return *length;
}

std::span<const uint8_t> CMediaPacketReader::readInto(ByteSource& source,
                                                      std::vector<uint8_t>& buffer,
                                                      uint32_t length) {
  if (length > buffer.size()) buffer = std::vector<uint8_t>(length);
  const std::span<uint8_t> bytes(buffer.data(), length);
  source.receiveExact(bytes, receiveTimeoutMs_);
  return bytes;
}

}  // namespace pocketeye
