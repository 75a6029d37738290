#include "request_context.h"

#include "base/event.h"
#include "connection_gone.h"
#include "net/socket_error.h"
#include "net/tcp_socket.h"

namespace pocketeye::recorder_sim {

RequestContext::RequestContext(CTcpSocket& socket, const ZaspRequest& request,
                               RequestLog::Clock::time_point receivedAt, RequestLog& log,
                               Event& stopping, const HostileConfig* hostile,
                               uint32_t answerDelayMs)
    : socket_(socket),
      request_(request),
      receivedAt_(receivedAt),
      log_(log),
      stopping_(stopping),
      hostile_(hostile),
      answerDelayMs_(answerDelayMs) {}

void RequestContext::answer(const ZaspAnswer& answer, const nlohmann::ordered_json& details) {
  log_.write(RequestLog::entry(request_, receivedAt_, details, answer.status()));
  if (answerDelayMs_ > 0 && !waitUnlessStopping(answerDelayMs_)) {
    throw ConnectionGone(socket_failure::cancelled());
  }
  if (hostile_ != nullptr) playHostileAnswer(*hostile_, socket_, answer.bytes(), stopping_);
  sendOrEnd(socket_, answer.bytes());
}

void RequestContext::leaveUnanswered(const nlohmann::ordered_json& details) {
  log_.write(RequestLog::entry(request_, receivedAt_, details, std::nullopt));
}

bool RequestContext::waitUnlessStopping(uint32_t milliseconds) {
  return !stopping_.wait(milliseconds);
}

}  // namespace pocketeye::recorder_sim
