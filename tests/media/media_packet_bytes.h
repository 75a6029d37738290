#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace pocketeye::testing {

inline std::string littleEndian32Bytes(uint32_t value) {
  std::string bytes(4, '\0');
  for (std::size_t i = 0; i < 4; ++i)
    bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

// The header length word and a header of that many bytes as a recorder sends them: the payload
// length at offset 4, the kind at 18 (where the header holds them), filler elsewhere.
inline std::string packetHead(uint32_t headerLength, uint32_t payloadLength, uint16_t kind) {
  std::string header(std::max<std::size_t>(headerLength, 20), '\xA5');
  header.replace(4, 4, littleEndian32Bytes(payloadLength));
  header[18] = static_cast<char>(kind & 0xFF);
  header[19] = static_cast<char>(kind >> 8);
  header.resize(headerLength);
  return littleEndian32Bytes(headerLength) + header;
}

inline std::string mediaPacket(uint16_t kind, const std::string& payload,
                               uint32_t headerLength = 24) {
  return packetHead(headerLength, static_cast<uint32_t>(payload.size()), kind) + payload;
}

// A description: codec tag, two bytes not read, width and height, then bytes kept as they are.
inline std::string descriptionBytes(const std::string& tag, uint16_t width, uint16_t height,
                                    std::size_t length = 16) {
  std::string bytes = tag + std::string(2, '\0');
  bytes += static_cast<char>(width & 0xFF);
  bytes += static_cast<char>(width >> 8);
  bytes += static_cast<char>(height & 0xFF);
  bytes += static_cast<char>(height >> 8);
  for (std::size_t i = bytes.size(); i < length; ++i)
    bytes += static_cast<char>('a' + i % 26);
  return bytes.substr(0, length);
}

}  // namespace pocketeye::testing
