#include "packet_writer.h"

namespace pocketeye::recorder_sim {

PacketWriter::PacketWriter(MediaConnection& connection, const StreamSettings& settings,
                           uint32_t session)
    : connection_(connection), settings_(settings), session_(session) {}

bool PacketWriter::sendDescription(std::span<const uint8_t> description, uint32_t timeMs) {
  const media::PacketHead head{settings_.headerLength,
                               static_cast<uint32_t>(description.size()),
                               media::PacketKind::kDescription,
                               sent_,
                               timeMs,
                               session_};
  return send(head, description, false);
}

bool PacketWriter::sendMedia(media::PacketKind kind, std::vector<uint8_t> payload,
                             uint32_t timeMs) {
  const StreamFaults& faults = settings_.faults;
  media::PacketHead head{
      settings_.headerLength, static_cast<uint32_t>(payload.size()), kind, sent_, timeMs, session_};
  if (strikes(faults.bigHeader, bigHeaderSent_)) head.headerLength = faults.bigHeader->amount;
  if (strikes(faults.chunkOverrun, overrunSent_))
    media::overstateFirstChunk(payload, faults.chunkOverrun->amount);
  return send(head, payload, strikes(faults.stall, stalled_));
}

bool PacketWriter::send(const media::PacketHead& head, std::span<const uint8_t> payload,
                        bool stalls) {
  if (closesNow()) return close();
  std::vector<uint8_t> packet = media::packetHead(head);
  packet.insert(packet.end(), payload.begin(), payload.end());
  ++sent_;
  const bool sent = stalls ? sendStalled(packet, payload.size()) : connection_.send(packet);
  return sent && (!closesNow() || close());
}

bool PacketWriter::sendStalled(std::span<const uint8_t> packet, std::size_t payloadLength) {
  // Cut inside the payload, where the client is in the middle of a read.
  const std::size_t cut = packet.size() - payloadLength / 2;
  return connection_.send(packet.first(cut)) &&
         connection_.pause(std::chrono::milliseconds(settings_.faults.stall->amount)) &&
         connection_.send(packet.subspan(cut));
}

bool PacketWriter::closesNow() const {
  return settings_.faults.closeAfterPackets && sent_ >= *settings_.faults.closeAfterPackets;
}

bool PacketWriter::close() {
  connection_.logClose("closeAfterPackets");
  return false;
}

bool PacketWriter::strikes(const std::optional<PacketFault>& fault, bool& struck) {
  if (!fault || struck || sent_ < fault->afterPackets) return false;
  struck = true;
  return true;
}

}  // namespace pocketeye::recorder_sim
