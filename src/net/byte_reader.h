#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "net/byte_source.h"

namespace pocketeye {

// Bytes in memory, read as a connection delivers them: past their end the reader behaves as a
// connection the peer closed. The bytes must outlive the reader.
class CByteReader : public ByteSource {
 public:
  explicit CByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  // The time-out is never waited for: the bytes are there or they never come.
  Outcome<void> receiveExact(std::span<uint8_t> buffer, uint32_t timeoutMs) override;

  std::size_t remaining() const { return bytes_.size() - position_; }

 private:
  std::span<const uint8_t> bytes_;
  std::size_t position_ = 0;
};

}  // namespace pocketeye
