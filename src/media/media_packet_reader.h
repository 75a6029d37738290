#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/outcome.h"
#include "media/media_packet.h"

namespace pocketeye {

class ByteSource;

// Reads the packets of a media connection from a byte source, one after the other: the length
// word, the header and, with header framing, the payload the header announces. Every length is
// checked against its bound before memory is taken for it; the buffers grow to the largest
// packet seen and never shrink. Used by one thread at a time.
class CMediaPacketReader {
 public:
  static constexpr std::size_t kInitialBufferBytes = 20480;

  explicit CMediaPacketReader(uint32_t receiveTimeoutMs);

  // A payload buffer of the initial size, as every start of the receiver's thread takes.
  void renewPayloadBuffer();
  void releasePayloadBuffer();

  // The next packet, valid until the next read. Without header framing the L bytes after the
  // length word are the whole packet. Fails when the bytes do not come within the time-out of
  // each receive, and as a broken answer for a length past its bound or a header too short.
  Outcome<MediaPacket> read(ByteSource& source, bool headerFraming);

 private:
  Outcome<uint32_t> readHeaderLength(ByteSource& source);
  Outcome<std::span<const uint8_t>> readInto(ByteSource& source, std::vector<uint8_t>& buffer,
                                             uint32_t length);

  const uint32_t receiveTimeoutMs_;
  std::vector<uint8_t> header_;   // grows to the largest header length; never shrinks
  std::vector<uint8_t> payload_;  // grows like header_
};

}  // namespace pocketeye
