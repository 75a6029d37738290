#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace pocketeye {

// Binary data on the wire and in files is little-endian without gaps; the caller makes sure
// the bytes exist.
inline uint16_t littleEndian16(std::span<const uint8_t> bytes, std::size_t offset) {
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

inline uint32_t littleEndian32(std::span<const uint8_t> bytes, std::size_t offset) {
  return static_cast<uint32_t>(bytes[offset]) | (static_cast<uint32_t>(bytes[offset + 1]) << 8) |
         (static_cast<uint32_t>(bytes[offset + 2]) << 16) |
         (static_cast<uint32_t>(bytes[offset + 3]) << 24);
}

inline void putLittleEndian16(std::span<uint8_t> bytes, std::size_t offset, uint16_t value) {
  bytes[offset] = static_cast<uint8_t>(value);
  bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

inline void putLittleEndian32(std::span<uint8_t> bytes, std::size_t offset, uint32_t value) {
  putLittleEndian16(bytes, offset, static_cast<uint16_t>(value));
  putLittleEndian16(bytes, offset + 2, static_cast<uint16_t>(value >> 16));
}

}  // namespace pocketeye
