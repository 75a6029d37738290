// Reads arbitrary bytes as a media connection after SETUP, with and without header framing, as
// the receiver does, and walks the chunks of every payload as the decoder does.
#include <cstddef>
#include <cstdint>
#include <span>

#include "media/frame_chunk.h"
#include "media/media_packet_reader.h"
#include "media/packet_header.h"
#include "media/stream_decoder.h"
#include "media/stream_description.h"
#include "net/byte_reader.h"

namespace {

using namespace pocketeye;

constexpr uint32_t kTimeoutMs = 0;

bool inside(std::span<const uint8_t> part, std::span<const uint8_t> whole) {
  return part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size();
}

void walkChunks(std::span<const uint8_t> payload) {
  std::size_t offset = 0;
  while (const std::optional<FrameChunk> chunk = chunkAt(payload, offset)) {
    if (!inside(chunk->data, payload)) __builtin_trap();
    isPictureFrameType(chunk->frameType);
    offset += chunk->footprint();
  }
}

void handle(const MediaPacket& packet) {
  if (packet.isDescription()) {
    if (const auto description = StreamDescription::fromBytes(packet.payload)) {
      description->codecTag();
      description->matches(packet.payload);
      makeStreamDecoder(description->view(), 0);
    }
  } else {
    walkChunks(packet.payload);
  }
}

void readAll(std::span<const uint8_t> bytes, bool headerFraming) {
  CByteReader connection(bytes);
  CMediaPacketReader reader(kTimeoutMs);
  reader.renewPayloadBuffer();
  // The stream ends at the first packet it cannot read, as the receiver's does.
  while (connection.remaining() > 0) {
    const Outcome<MediaPacket> packet = reader.read(connection, headerFraming);
    if (!packet) return;
    handle(*packet);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  readAll(bytes, true);
  readAll(bytes, false);
  return 0;
}
