#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

#include "hostile_answer.h"
#include "request_log.h"
#include "zasp_answer.h"
#include "zasp_request.h"

namespace pocketeye {
class CTcpSocket;
class Event;
}  // namespace pocketeye

namespace pocketeye::recorder_sim {

// One request being served: its connection, what was received, and where it is logged.
class RequestContext {
 public:
  // A hostile answer, when given, goes out in place of what the handler answers; an answer
  // delay holds every answer back that long first.
  RequestContext(CTcpSocket& socket, const ZaspRequest& request,
                 RequestLog::Clock::time_point receivedAt, RequestLog& log, Event& stopping,
                 const HostileConfig* hostile = nullptr, uint32_t answerDelayMs = 0);

  CTcpSocket& socket() { return socket_; }
  // For what the connection carries after its answer (the pushed-text channel).
  RequestLog& log() { return log_; }
  const ZaspRequest& request() const { return request_; }

  // Logs the request with its details and the answer's status, then sends the answer. The log
  // line comes first so that a client holding the answer always finds its request logged. A
  // hostile answer ends by throwing ConnectionGone once the client gives up.
  void answer(const ZaspAnswer& answer,
              const nlohmann::ordered_json& details = nlohmann::ordered_json::object());

  // Logs a request that gets no answer (its connection broke, or the recorder stops).
  void leaveUnanswered(const nlohmann::ordered_json& details = nlohmann::ordered_json::object());

  // Waits, unless the recorder stops first; false when it stops.
  bool waitUnlessStopping(uint32_t milliseconds);

 private:
  CTcpSocket& socket_;
  const ZaspRequest& request_;
  RequestLog::Clock::time_point receivedAt_;
  RequestLog& log_;
  Event& stopping_;
  const HostileConfig* hostile_;
  const uint32_t answerDelayMs_;
};

}  // namespace pocketeye::recorder_sim
