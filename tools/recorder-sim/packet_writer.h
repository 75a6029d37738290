#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "media_connection.h"
#include "media_packet.h"
#include "stream_config.h"

namespace pocketeye::recorder_sim {

// Frames payloads into packets, numbers them, and works the stream's faults into them: the
// close after N packets, and the stall, oversized header and overrunning chunk of the first
// media packet once their number of packets has gone out (each strikes once).
class PacketWriter {
 public:
  PacketWriter(MediaConnection& connection, const StreamSettings& settings, uint32_t session);

  // False once the connection has ended, by a fault or otherwise.
  bool sendDescription(std::span<const uint8_t> description, uint32_t timeMs);
  bool sendMedia(media::PacketKind kind, std::vector<uint8_t> payload, uint32_t timeMs);

 private:
  bool send(const media::PacketHead& head, std::span<const uint8_t> payload, bool stalls);
  bool sendStalled(std::span<const uint8_t> packet, std::size_t payloadLength);
  // The close fault's count has been reached.
  bool closesNow() const;
  // Logs the fault's close; always false, the connection having ended.
  bool close();
  // The fault is due and has not struck yet; marks it as struck.
  bool strikes(const std::optional<PacketFault>& fault, bool& struck);

  MediaConnection& connection_;
  const StreamSettings& settings_;
  uint32_t session_;
  uint32_t sent_ = 0;
  bool stalled_ = false;
  bool bigHeaderSent_ = false;
  bool overrunSent_ = false;
};

}  // namespace pocketeye::recorder_sim
