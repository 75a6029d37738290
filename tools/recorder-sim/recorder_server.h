#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "base/event.h"
#include "base/mutex.h"
#include "hostile_answer.h"
#include "listening_socket.h"
#include "request_dispatcher.h"
#include "request_log.h"

namespace pocketeye {
class CTcpSocket;
}

namespace pocketeye::recorder_sim {

// Accepts connections on loopback and serves one request on each, on a thread of its own (a
// kept login connection goes on as the pushed-text channel, a SETUP connection as the media
// connection of its stream). stop wakes everything that waits (accept, reads, stalled answers,
// text channels, streams) and joins every thread.
class RecorderServer {
 public:
  // How the answers of some methods go out: held back for a while, before they go.
  using AnswerDelays = std::map<std::string, uint32_t, std::less<>>;

  // The hostile answer, if any, replaces the answers to its method.
  RecorderServer(const RequestDispatcher& dispatcher, RequestLog& log,
                 std::optional<HostileConfig> hostile = std::nullopt, AnswerDelays delays = {});
  ~RecorderServer();
  RecorderServer(const RecorderServer&) = delete;
  RecorderServer& operator=(const RecorderServer&) = delete;

  // Listens on 127.0.0.1 (port 0: a free port) and starts accepting; returns the port.
  // Throws std::system_error when it cannot listen. Call it once. A receive buffer size, when
  // given, is that of every connection.
  uint16_t start(uint16_t port, std::optional<int> receiveBufferBytes = std::nullopt);
  // Idempotent; when it returns no thread of the server runs.
  void stop();

 private:
  struct Connection {
    std::thread thread;
    int handle;
    // Guarded by connectionsMutex_, which a node cannot name for the analysis to check.
    bool finished = false;
  };

  void acceptLoop();
  void startConnection(int handle);
  void serve(Connection& connection);
  void serveRequest(CTcpSocket& socket);
  void markFinished(Connection& connection);
  void joinFinishedConnections();
  void stopConnections();

  const RequestDispatcher& dispatcher_;
  RequestLog& log_;
  const std::optional<HostileConfig> hostile_;
  const AnswerDelays delays_;
  Event stopping_{Event::Reset::kManual};
  std::unique_ptr<ListeningSocket> listener_;
  std::thread acceptThread_;

  Mutex connectionsMutex_;
  std::list<Connection> connections_ GUARDED_BY(connectionsMutex_);  // nodes never move
};

}  // namespace pocketeye::recorder_sim
