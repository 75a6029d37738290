#pragma once

#include <cstdint>
#include <string>

namespace pocketeye {
class CTcpSocket;
class Event;
}  // namespace pocketeye

namespace pocketeye::recorder_sim {

// How a hostile recorder answers one method, for the client's tests: it floods, trickles,
// stays silent or lies, and holds the connection until the client gives up (or the recorder
// stops).
struct HostileConfig {
  enum class Mode {
    kZeroFlood,    // zero bytes, without end
    kDribble,      // the real answer, one byte every intervalMs
    kSilent,       // nothing at all
    kEndlessLine,  // a status line, then one header line that never ends
    kLyingLength,  // the real answer, its body length (Content-Length, or the login's
                   // TimeZoneInfoSize) claiming claimedBytes, then nothing more
  };

  std::string method;
  Mode mode = Mode::kSilent;
  uint32_t intervalMs = 10000;
  int64_t claimedBytes = 8'000'000;
};

// Plays the mode on the connection in place of the answer's own bytes. Returns only by
// throwing ConnectionGone: when the client closes the connection, or when the recorder stops
// (which shuts the connection down).
[[noreturn]] void playHostileAnswer(const HostileConfig& config, CTcpSocket& socket,
                                    const std::string& answer, Event& stopping);

}  // namespace pocketeye::recorder_sim
