#include "connection_gone.h"

#include "net/tcp_socket.h"

namespace pocketeye::recorder_sim {

ConnectionGone::ConnectionGone(const Failure& failure)
    : std::runtime_error(failure.describe()), failure_(failure) {}

void sendOrEnd(CTcpSocket& socket, std::string_view bytes) {
  if (const Outcome<void> sent = socket.sendAll(bytes); !sent) throw ConnectionGone(sent.failure());
}

void receiveOrEnd(CTcpSocket& socket, std::span<uint8_t> buffer, uint32_t timeoutMs) {
  if (const Outcome<void> received = socket.receiveExact(buffer, timeoutMs); !received) {
    throw ConnectionGone(received.failure());
  }
}

}  // namespace pocketeye::recorder_sim
