#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "request_log.h"
#include "stream_control.h"

namespace pocketeye {
class CTcpSocket;
}

namespace pocketeye::recorder_sim {

// The recorder's end of one media connection, used by the stream's thread alone. Every wait
// also reads what the client sends (its acknowledgement, and anything else) and logs it, wakes
// when the requests' side changes the stream, and ends the connection when the outage drops it.
// A connection that has ended stays ended; the stream's thread then returns, which closes it.
class MediaConnection {
 public:
  using Clock = std::chrono::steady_clock;

  MediaConnection(CTcpSocket& socket, StreamControl& control, RequestLog& log, uint32_t session,
                  std::optional<Clock::time_point> dropAt);

  // Until the time (nothing: no time) or a wake of the control, whichever comes first. False
  // once the connection has ended: the client closed it, it broke or it was dropped.
  bool waitUntil(std::optional<Clock::time_point> until);
  // Waits out the whole time, wakes or not; false once the connection has ended.
  bool pause(Clock::duration length);
  // All of the bytes, however slowly the client reads; false once the connection has ended.
  bool send(std::span<const uint8_t> bytes);
  // Logs that the recorder ends the connection, for the reason given.
  void logClose(std::string_view reason);

 private:
  enum class Wait { kDue, kWoken, kWritable, kEnded };

  Wait wait(std::optional<Clock::time_point> until, bool forWriting);
  // What a poll for this deadline waits, in milliseconds; -1 without one.
  int pollTimeout(std::optional<Clock::time_point> until) const;
  // False when the client closed the connection or it broke.
  bool readClient();

  CTcpSocket& socket_;
  StreamControl& control_;
  RequestLog& log_;
  uint32_t session_;
  std::optional<Clock::time_point> dropAt_;
  bool ended_ = false;
};

}  // namespace pocketeye::recorder_sim
