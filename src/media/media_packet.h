#pragma once

#include <cstdint>
#include <span>

#include "media/packet_header.h"

namespace pocketeye {

// One packet as the receiver hands it on. The bytes live in the receiver's buffers and stay
// valid only during the hand-over. The payload travels beside the header rather than as a
// reference written into the header's first field.
struct MediaPacket {
  std::span<const uint8_t> header;  // empty when the receiver reads without header framing
  std::span<const uint8_t> payload;
  uint16_t kind = 0;

  bool isDescription() const { return kind == kDescriptionPacketKind; }
};

}  // namespace pocketeye
