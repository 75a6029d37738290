#include "recorder_server.h"

#include <sys/socket.h>

#include "base/mutex_lock.h"
#include "connection_gone.h"
#include "net/tcp_socket.h"
#include "protocol/framing.h"
#include "zasp_request.h"

namespace pocketeye::recorder_sim {

namespace {

constexpr uint32_t kRequestHeaderTimeoutMs = 60000;

}  // namespace

RecorderServer::RecorderServer(const RequestDispatcher& dispatcher, RequestLog& log,
                               std::optional<HostileConfig> hostile, AnswerDelays delays)
    : dispatcher_(dispatcher),
      log_(log),
      hostile_(std::move(hostile)),
      delays_(std::move(delays)) {}

RecorderServer::~RecorderServer() {
  stop();
}

uint16_t RecorderServer::start(uint16_t port, std::optional<int> receiveBufferBytes) {
  listener_ = std::make_unique<ListeningSocket>(port, receiveBufferBytes);
  acceptThread_ = std::thread([this] { acceptLoop(); });
  return listener_->port();
}

void RecorderServer::stop() {
  stopping_.set();
  if (listener_) listener_->shutDown();
  if (acceptThread_.joinable()) acceptThread_.join();
  // No connection can start from here on.
  stopConnections();
  listener_.reset();
}

void RecorderServer::acceptLoop() {
  while (true) {
    const int handle = listener_->accept();
    if (handle < 0) return;
    joinFinishedConnections();
    startConnection(handle);
  }
}

void RecorderServer::startConnection(int handle) {
  MutexLock lock(connectionsMutex_);
  Connection& connection = connections_.emplace_back();
  connection.handle = handle;
  connection.thread = std::thread([this, &connection] { serve(connection); });
}

void RecorderServer::serve(Connection& connection) {
  CTcpSocket socket;
  socket.attach(connection.handle);
  try {
    serveRequest(socket);
  } catch (const ConnectionGone&) {
    // The client went away while being answered (or gave up on a hostile answer); its request
    // is already logged.
  }
  // Marked before the close, so that stop never shuts down a handle number taken again.
  markFinished(connection);
  socket.close();
}

void RecorderServer::serveRequest(CTcpSocket& socket) {
  const Outcome<std::string> block =
      readHeaderBlock(socket, kHeaderTerminator, kRequestHeaderTimeoutMs);
  // No complete request (closed, silent or past the size bound): nothing to log or answer.
  if (!block) return;
  const ZaspRequest request = ZaspRequest::parse(*block);
  const bool hostile = hostile_ && hostile_->method == request.method();
  const auto delay = delays_.find(request.method());
  RequestContext context(socket, request, RequestLog::Clock::now(), log_, stopping_,
                         hostile ? &*hostile_ : nullptr,
                         delay != delays_.end() ? delay->second : 0);
  dispatcher_.dispatch(context);
}

void RecorderServer::markFinished(Connection& connection) {
  MutexLock lock(connectionsMutex_);
  connection.finished = true;
}

void RecorderServer::joinFinishedConnections() {
  MutexLock lock(connectionsMutex_);
  connections_.remove_if([](Connection& connection) {
    if (!connection.finished) return false;
    // A finished connection's thread only has its socket left to close.
    connection.thread.join();
    return true;
  });
}

void RecorderServer::stopConnections() {
  std::list<Connection> stopping;
  {
    MutexLock lock(connectionsMutex_);
    for (const Connection& connection : connections_) {
      if (!connection.finished) ::shutdown(connection.handle, SHUT_RDWR);
    }
    // Spliced nodes keep their addresses, which the threads still use.
    stopping.splice(stopping.end(), connections_);
  }
  for (Connection& connection : stopping)
    connection.thread.join();
}

}  // namespace pocketeye::recorder_sim
