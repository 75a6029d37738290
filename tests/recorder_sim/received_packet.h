#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/outcome.h"

namespace pocketeye {
class CTcpSocket;
}

namespace pocketeye::recorder_sim {

struct ReceivedChunk {
  uint16_t type = 0;
  uint32_t intervalMs = 0;
  uint32_t size = 0;  // as the chunk header says
  std::vector<uint8_t> data;
};

// A media packet as a client reads it off the connection, read here by the byte layout alone
// so that the simulator's own packet code is checked, not reused.
struct ReceivedPacket {
  // Reads one packet: the length word, the header, the payload. Headers of a megabyte or more
  // are left unread (header holds nothing then), for the tests of oversized ones. A test
  // failure when the packet does not come whole.
  static ReceivedPacket receive(CTcpSocket& socket);
  // The same where the connection may end: why no packet came.
  static Outcome<ReceivedPacket> tryReceive(CTcpSocket& socket);

  uint32_t headerLength = 0;
  std::vector<uint8_t> header;
  std::vector<uint8_t> payload;

  uint16_t kind() const { return field16(header, 18); }
  uint32_t sequence() const { return field32(header, 0); }
  uint32_t session() const { return field32(header, 12); }
  // The chunks until the payload is used up; a chunk that claims more than is left is the
  // last, with what there was of its data.
  std::vector<ReceivedChunk> chunks() const;

  static uint16_t field16(std::span<const uint8_t> bytes, std::size_t at);
  static uint32_t field32(std::span<const uint8_t> bytes, std::size_t at);
};

}  // namespace pocketeye::recorder_sim
