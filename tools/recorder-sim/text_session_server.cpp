#include "text_session_server.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <optional>

#include "base/code_page.h"
#include "base/event.h"
#include "connection_gone.h"
#include "net/tcp_socket.h"
#include "protocol/framing.h"

namespace pocketeye::recorder_sim {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr uint32_t kReceiveTimeoutMs = 5000;
constexpr std::string_view kKeepAlive = "KEEPALIVE";
constexpr std::string_view kShortestQuestion = "X Y\r\nContent-Length:0\r\n\r\n";

uint32_t millisecondsUntil(SteadyClock::time_point when) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(when - SteadyClock::now()).count();
  return left > 0 ? static_cast<uint32_t>(left) : 0;
}

std::string receiveBody(CTcpSocket& socket, int32_t length) {
  std::vector<uint8_t> bytes(static_cast<std::size_t>(length));
  receiveOrEnd(socket, bytes, kReceiveTimeoutMs);
  return fromDeviceText(std::string(bytes.begin(), bytes.end()));
}

}  // namespace

void TextSessionServer::serve(RequestContext& context, uint32_t session, bool runScript) const {
  try {
    run(context, session, runScript);
  } catch (const ConnectionGone&) {
    // The client closed the channel or it broke; either ends it.
  }
}

void TextSessionServer::run(RequestContext& context, uint32_t session, bool runScript) const {
  const SteadyClock::time_point loggedIn = SteadyClock::now();
  const auto after = [loggedIn](uint32_t ms) { return loggedIn + std::chrono::milliseconds(ms); };
  const std::size_t steps = runScript ? config_.script.size() : 0;
  const bool stopsReading = runScript && config_.stopReading.has_value();
  std::size_t next = 0;
  while (true) {
    std::optional<SteadyClock::time_point> due;
    if (next < steps) due = after(config_.script[next].atMs);
    // Steps due at the same time go first.
    const bool stopIsDue = stopsReading && (!due || after(config_.stopReading->atMs) < *due);
    if (stopIsDue) due = after(config_.stopReading->atMs);
    if (context.socket().waitReadable(due ? millisecondsUntil(*due) : Event::kInfinite)) {
      if (!receive(context, session)) return;
    } else if (!due) {
      return;
    } else if (stopIsDue) {
      return pushWithoutReading(context, session);
    } else if (!push(context, config_.script[next++], session)) {
      return;
    }
  }
}

bool TextSessionServer::receive(RequestContext& context, uint32_t session) const {
  CTcpSocket& socket = context.socket();
  Outcome<std::string> read = readHeaderBlock(socket, kHeaderTerminator, kReceiveTimeoutMs);
  // Closed, broken or a header block past its bound: the channel is out of step for good.
  if (!read) return false;
  std::string block = std::move(*read);
  int32_t length = 0;
  headerInt(block, "Content-Length:", length);
  if (length > kMaxBodyBytes) return false;
  std::string body = length > 0 ? receiveBody(socket, length) : std::string();
  const TextMessage message = TextMessage::received(std::move(block), std::move(body));
  context.log().write(message.logEntry("client", session, RequestLog::Clock::now()));
  if (config_.ackKeepAlive && message.method() == kKeepAlive &&
      message.version() == TextMessage::kToken)
    send(context, TextMessage::acknowledgement(kKeepAlive), session);
  return true;
}

bool TextSessionServer::push(RequestContext& context, const ScriptedMessage& step,
                             uint32_t session) const {
  if (const auto message = TextMessage::scripted(step)) {
    send(context, *message, session);
    return true;
  }
  // A close: the connection ends when serve returns.
  context.log().write({{"time", RequestLog::timeText(RequestLog::Clock::now())},
                       {"kind", "text"},
                       {"session", session},
                       {"from", "recorder"},
                       {"event", "close"}});
  return false;
}

// Each push asks for an acknowledgement, which the client cannot send once the connection is
// full: its sends find no room. Partly sent pushes are completed, so the client reads whole
// messages for as long as it reads.
void TextSessionServer::pushWithoutReading(RequestContext& context, uint32_t session) const {
  const int handle = context.socket().handle();
  context.log().write({{"time", RequestLog::timeText(RequestLog::Clock::now())},
                       {"kind", "text"},
                       {"session", session},
                       {"from", "recorder"},
                       {"event", "stopReading"}});
  // The shortest push that needs an answer: its wrong version token gets a long one back.
  const std::string push = TextMessage::raw(kShortestQuestion).wireBytes();
  std::size_t offset = 0;
  while (true) {
    // A close of the client, or the recorder's stop (a shutdown), ends it.
    pollfd entry{handle, POLLOUT | POLLRDHUP, 0};
    if (::poll(&entry, 1, -1) < 0 && errno != EINTR) return;
    if ((entry.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0) return;
    const ssize_t sent =
        ::send(handle, push.data() + offset, push.size() - offset, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent > 0) {
      offset = (offset + static_cast<std::size_t>(sent)) % push.size();
    } else if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      return;
    }
  }
}

void TextSessionServer::send(RequestContext& context, const TextMessage& message,
                             uint32_t session) const {
  context.log().write(message.logEntry("recorder", session, RequestLog::Clock::now()));
  sendOrEnd(context.socket(), message.wireBytes());
}

}  // namespace pocketeye::recorder_sim
