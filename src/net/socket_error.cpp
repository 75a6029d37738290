#include "net/socket_error.h"

#include <cctype>
#include <cerrno>
#include <cstring>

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

Failure cancelled() {
  return ofError(ECANCELED, "stopped");
}

}  // namespace socket_failure

std::string systemErrorText(int error) {
  std::string text = std::strerror(error);
  // Only a capital that starts a word of the sentence is lowered ("Connection refused"); an
  // abbreviation such as "RFS" stays.
  if (text.size() > 1 && std::isupper(static_cast<unsigned char>(text[0])) &&
      std::islower(static_cast<unsigned char>(text[1]))) {
    text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  }
  return text;
}

std::string durationText(uint32_t milliseconds) {
  if (milliseconds % kMillisecondsPerSecond == 0) {
    return std::to_string(milliseconds / kMillisecondsPerSecond) + " s";
  }
  return std::to_string(milliseconds) + " ms";
}

}  // namespace pocketeye
