#pragma once

#include <cstdint>

#include "request_context.h"
#include "text_message.h"
#include "text_session_config.h"

namespace pocketeye {
class CTcpSocket;
}

namespace pocketeye::recorder_sim {

// The recorder's side of the pushed-text channel on a kept login connection: logs every message
// of the client, acknowledges keep-alives, and pushes the script's messages at their times; or,
// from the time the configuration says, stops reading while it pushes.
class TextSessionServer {
 public:
  // Bodies past this size cannot be a message of the client's: the connection is dropped.
  static constexpr int32_t kMaxBodyBytes = 64 * 1024;

  explicit TextSessionServer(const TextSessionConfig& config) : config_(config) {}

  // Returns when the client closes the connection, it breaks, the recorder stops (which shuts
  // it down) or the script closes it. A refused login runs no script.
  void serve(RequestContext& context, uint32_t session, bool runScript) const;

 private:
  void run(RequestContext& context, uint32_t session, bool runScript) const;
  // False when the client's message ends the channel (a close or a broken message).
  bool receive(RequestContext& context, uint32_t session) const;
  // False when the step ends the channel.
  bool push(RequestContext& context, const ScriptedMessage& step, uint32_t session) const;
  // Reads nothing more and pushes until the client closes the channel or the recorder stops.
  void pushWithoutReading(RequestContext& context, uint32_t session) const;
  void send(RequestContext& context, const TextMessage& message, uint32_t session) const;

  const TextSessionConfig& config_;
};

}  // namespace pocketeye::recorder_sim
