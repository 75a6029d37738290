#include "hostile_answer.h"

#include <array>
#include <cerrno>
#include <regex>

#include "base/event.h"
#include "connection_gone.h"
#include "net/socket_error.h"
#include "net/tcp_socket.h"

namespace pocketeye::recorder_sim {

namespace {

constexpr std::size_t kFloodChunkBytes = 64 * 1024;
constexpr uint32_t kCloseWaitMs = 60000;

// Holds the connection until the client closes it; what it sends is read and dropped.
[[noreturn]] void waitForTheClientToClose(CTcpSocket& socket) {
  std::array<uint8_t, 1> ignored{};
  for (;;) {
    const Outcome<void> received = socket.receiveExact(ignored, kCloseWaitMs);
    if (!received && received.failure().systemError != ETIMEDOUT) {
      throw ConnectionGone(received.failure());
    }
  }
}

[[noreturn]] void flood(CTcpSocket& socket, const std::string& start, char filler) {
  sendOrEnd(socket, start);
  const std::string chunk(kFloodChunkBytes, filler);
  for (;;)
    sendOrEnd(socket, chunk);
}

[[noreturn]] void dribble(CTcpSocket& socket, const std::string& answer, uint32_t intervalMs,
                          Event& stopping) {
  for (const char byte : answer) {
    if (stopping.wait(intervalMs)) throw ConnectionGone(socket_failure::cancelled());
    sendOrEnd(socket, std::string_view(&byte, 1));
  }
  waitForTheClientToClose(socket);
}

std::string withClaimedLength(const std::string& answer, int64_t claimedBytes) {
  static const std::regex length(R"(\r\n(Content-Length|TimeZoneInfoSize):[ ]*[0-9]+)");
  return std::regex_replace(answer, length, "\r\n$1: " + std::to_string(claimedBytes),
                            std::regex_constants::format_first_only);
}

}  // namespace

void playHostileAnswer(const HostileConfig& config, CTcpSocket& socket, const std::string& answer,
                       Event& stopping) {
  switch (config.mode) {
    case HostileConfig::Mode::kZeroFlood:
      flood(socket, "", '\0');
    case HostileConfig::Mode::kEndlessLine:
      flood(socket, answer.substr(0, answer.find("\r\n") + 2) + "X-Filler: ", 'a');
    case HostileConfig::Mode::kDribble:
      dribble(socket, answer, config.intervalMs, stopping);
    case HostileConfig::Mode::kLyingLength:
      sendOrEnd(socket, withClaimedLength(answer, config.claimedBytes));
      waitForTheClientToClose(socket);
    case HostileConfig::Mode::kSilent:
      break;
  }
  waitForTheClientToClose(socket);
}

}  // namespace pocketeye::recorder_sim
