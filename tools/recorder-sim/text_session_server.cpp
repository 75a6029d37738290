#include "text_session_server.h"

#include <chrono>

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
  const std::size_t steps = runScript ? config_.script.size() : 0;
  std::size_t next = 0;
  while (true) {
    const bool scripted = next < steps;
    const uint32_t wait =
        scripted
            ? millisecondsUntil(loggedIn + std::chrono::milliseconds(config_.script[next].atMs))
            : Event::kInfinite;
    if (context.socket().waitReadable(wait)) {
      if (!receive(context, session)) return;
    } else if (!scripted || !push(context, config_.script[next++], session)) {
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

void TextSessionServer::send(RequestContext& context, const TextMessage& message,
                             uint32_t session) const {
  context.log().write(message.logEntry("recorder", session, RequestLog::Clock::now()));
  sendOrEnd(context.socket(), message.wireBytes());
}

}  // namespace pocketeye::recorder_sim
