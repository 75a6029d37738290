#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace pocketeye::testing {

// Media payloads made of frame chunks, as the recorder sends them.
class ChunkBuilder {
 public:
  // A chunk with the given data; dataSize overrides the size field (for chunks that lie about
  // their size).
  ChunkBuilder& add(uint16_t frameType, uint32_t intervalMs, std::span<const uint8_t> data);
  ChunkBuilder& addWithSize(uint16_t frameType, uint32_t intervalMs, std::span<const uint8_t> data,
                            uint32_t dataSize);

  const std::vector<uint8_t>& payload() const { return payload_; }

 private:
  void append(uint32_t value, int bytes);

  std::vector<uint8_t> payload_;
};

}  // namespace pocketeye::testing
