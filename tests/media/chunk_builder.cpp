#include "media/chunk_builder.h"

namespace pocketeye::testing {

ChunkBuilder& ChunkBuilder::add(uint16_t frameType, uint32_t intervalMs,
                                std::span<const uint8_t> data) {
  return addWithSize(frameType, intervalMs, data, static_cast<uint32_t>(data.size()));
}

ChunkBuilder& ChunkBuilder::addWithSize(uint16_t frameType, uint32_t intervalMs,
                                        std::span<const uint8_t> data, uint32_t dataSize) {
  append(0x1234, 2);  // not interpreted
  append(frameType, 2);
  append(intervalMs, 4);
  append(dataSize, 4);
  payload_.insert(payload_.end(), data.begin(), data.end());
  return *this;
}

void ChunkBuilder::append(uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    payload_.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace pocketeye::testing
