#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>

#include "base/failure.h"

namespace pocketeye {
class CTcpSocket;
}  // namespace pocketeye

namespace pocketeye::recorder_sim {

// The client went away, or the recorder stops, while a connection is served. The handlers
// throw it to the connection's thread, which ends the connection there, however deep in an
// answer it happened.
class ConnectionGone : public std::runtime_error {
 public:
  explicit ConnectionGone(const Failure& failure);

  const Failure& failure() const { return failure_; }

 private:
  Failure failure_;
};

// The connection's sends and receives for the handlers: each throws ConnectionGone when the
// connection fails it.
void sendOrEnd(CTcpSocket& socket, std::string_view bytes);
void receiveOrEnd(CTcpSocket& socket, std::span<uint8_t> buffer, uint32_t timeoutMs);

}  // namespace pocketeye::recorder_sim
