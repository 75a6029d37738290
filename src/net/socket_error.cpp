#include "net/socket_error.h"

#include <cerrno>

namespace pocketeye {

namespace {

constexpr uint32_t kMillisecondsPerSecond = 1000;

}  // namespace

SocketError::SocketError(int error) : SocketError(error, systemErrorText(error)) {}

SocketError::SocketError(int error, const std::string& text)
    : std::runtime_error(text), error_(error) {}

SocketError SocketError::closedByPeer() {
  return SocketError(ECONNRESET, "the recorder closed the connection");
}

SocketError SocketError::timedOut(uint32_t timeoutMs) {
  return SocketError(ETIMEDOUT, "no data for " + durationText(timeoutMs));
}

SocketError SocketError::sendTimedOut(uint32_t timeoutMs) {
  return SocketError(ETIMEDOUT,
                     "the recorder did not take what was sent within " + durationText(timeoutMs));
}

SocketError SocketError::cancelled() {
  return SocketError(ECANCELED, "stopped");
}

std::string durationText(uint32_t milliseconds) {
  if (milliseconds % kMillisecondsPerSecond == 0) {
    return std::to_string(milliseconds / kMillisecondsPerSecond) + " s";
  }
  return std::to_string(milliseconds) + " ms";
}

}  // namespace pocketeye
