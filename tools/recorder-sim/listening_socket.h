#pragma once

#include <cstdint>
#include <optional>

namespace pocketeye::recorder_sim {

// A TCP socket listening on 127.0.0.1 only.
class ListeningSocket {
 public:
  // Port 0 picks a free port. Throws std::system_error when it cannot listen there. A receive
  // buffer size, when given, is every accepted connection's from its first byte on.
  explicit ListeningSocket(uint16_t port, std::optional<int> receiveBufferBytes = std::nullopt);
  ~ListeningSocket();
  ListeningSocket(const ListeningSocket&) = delete;
  ListeningSocket& operator=(const ListeningSocket&) = delete;

  uint16_t port() const { return port_; }

  // The next connection's handle, or -1 once shutDown has been called.
  int accept();
  // Wakes a blocked accept and refuses further connections; safe from another thread.
  void shutDown();

 private:
  int handle_;
  uint16_t port_ = 0;
};

}  // namespace pocketeye::recorder_sim
