#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "base/system_error_text.h"

namespace pocketeye {

// A send, receive or wait failure of a connection, carrying errno at the moment it happened
// (ETIMEDOUT for a receive time-out, ECONNRESET for a peer that closed) and a short text for
// the user, such as "connection reset by peer" or "no data for 5 s".
class SocketError : public std::runtime_error {
 public:
  // The text is the system's for the error.
  explicit SocketError(int error);
  SocketError(int error, const std::string& text);

  static SocketError closedByPeer();
  static SocketError timedOut(uint32_t timeoutMs);
  // ETIMEDOUT: the peer did not take all the bytes within that time.
  static SocketError sendTimedOut(uint32_t timeoutMs);
  // ECANCELED: a stop was asked for while the connection waited (CCancelScope).
  static SocketError cancelled();

  int error() const { return error_; }

 private:
  int error_;
};

// "5 s", "60 s", "250 ms".
std::string durationText(uint32_t milliseconds);

}  // namespace pocketeye
