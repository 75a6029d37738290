#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/outcome.h"
#include "base/worker_thread.h"
#include "media/media_packet.h"
#include "media/media_packet_reader.h"
#include "media/read_ahead_source.h"
#include "net/tcp_socket.h"
#include "net/wake_signal.h"

namespace pocketeye {

// Reads the media connection that a SETUP left open and hands every packet to the stream
// session. The framing has no marker to resynchronise on, so the first failure (a read error, a
// closed connection, a stall inside a packet, a length past its bound) ends the stream for
// good: the broken event and the break notice are set and nothing more is read.
class CMediaReceiver : public CWorkerThread {
 public:
  // Called on the receiver's thread; the packet's bytes are valid only during the call.
  using PacketHandler = std::function<void(const MediaPacket& packet)>;

  static constexpr uint32_t kReceiveTimeoutMs = 5000;  // per receive inside a packet
  static constexpr int32_t kStopCommand = 0;
  // Sent once per thread start, right after the first packet has been handed on.
  static constexpr std::array<uint8_t, 4> kAckFirstPacket{0x0F, 0x00, 0x00, 0xF0};

  explicit CMediaReceiver(uint32_t receiveTimeoutMs = kReceiveTimeoutMs);
  // Shuts the connection down first, so that a read in progress fails at once, then stops.
  ~CMediaReceiver() override;

  // Set-up before the thread starts.
  void attach(int handle);
  void setHost(const std::string& host);
  const std::string& host() const { return host_; }
  void setSessionNumber(uint32_t number);
  uint32_t sessionNumber() const;
  void setPacketHandler(PacketHandler handler);
  void setHeaderFraming();

  // The stop command, then a wait of up to kStopTimeoutMs for the thread.
  void stop();
  // Starts the thread; a thread the system cannot give (no memory for its stack, say) breaks the
  // stream as a failed read does, and the failure says so.
  Outcome<void> startReading();

  // From any thread.
  bool isBroken();
  // True once per break (or signalBreakNotice); testing it consumes it.
  bool takeBreakNotice();
  void signalBreakNotice();
  // True once a packet other than a description has arrived.
  bool hasMedia() const;

 protected:
  uint32_t run() override;

 private:
  bool stopRequested();
  void receiveOrBreak();
  Outcome<void> receivePacket();
  void handOn(const MediaPacket& packet);
  Outcome<void> acknowledgeFirstPacket();
  void markBroken(const Failure& failure);

  // Set up before the thread starts; from then on the thread's own. The destructor only shuts
  // the connection down, which touches no field.
  CTcpSocket socket_;
  std::string host_;
  PacketHandler handler_;
  CReadAheadSource readAhead_{socket_};
  CMediaPacketReader reader_;  // a fresh payload buffer at every thread start
  bool ackPending_ = false;

  std::atomic<bool> headerFraming_{false};
  std::atomic<uint32_t> sessionNumber_{0};
  std::atomic<bool> mediaSeen_{false};
  Event broken_{Event::Reset::kManual};
  Event breakNotice_{Event::Reset::kAuto};
  // Ends the thread's wait for the next packet when a stop is on its way: an idle channel
  // blocks instead of waking up to look for commands.
  WakeSignal stopping_;
};

}  // namespace pocketeye
