#include "net/socket_error.h"

#include <cerrno>

namespace pocketeye {

namespace {

constexpr uint32_t kMillisecondsPerSecond = 1000;

}  // namespace

namespace socket_failure {

Failure ofError(int error) {
  return ofError(error, systemErrorText(error));
}

Failure ofError(int error, std::string text) {
  Failure failure = Failure::of(Failure::Kind::kConnection, "", std::move(text));
  failure.systemError = error;
  return failure;
}

Failure closedByPeer() {
  return ofError(ECONNRESET, "the recorder closed the connection");
}

Failure timedOut(uint32_t timeoutMs) {
  return ofError(ETIMEDOUT, "no data for " + durationText(timeoutMs));
}

Failure sendTimedOut(uint32_t timeoutMs) {
  return ofError(ETIMEDOUT,
                 "the recorder did not take what was sent within " + durationText(timeoutMs));
}

Failure cancelled() {
  return ofError(ECANCELED, "stopped");
}

}  // namespace socket_failure

std::string durationText(uint32_t milliseconds) {
  if (milliseconds % kMillisecondsPerSecond == 0) {
    return std::to_string(milliseconds / kMillisecondsPerSecond) + " s";
  }
  return std::to_string(milliseconds) + " ms";
}

}  // namespace pocketeye
