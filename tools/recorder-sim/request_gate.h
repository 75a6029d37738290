#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "recorder_config.h"
#include "session_numbers.h"
#include "zasp_answer.h"
#include "zasp_request.h"

namespace pocketeye::recorder_sim {

// What every control request after the login passes before its handler sees it: the version
// token its method takes, a live session number, and the configured refusals.
class RequestGate {
 public:
  // The version tokens a method takes; a request with another is refused under the first.
  using Versions = std::vector<std::string_view>;
  // Whether the request must carry a live User-Session-No (DESCRIBE, PLAY and ENABLEAUDIOVIDEO
  // carry none).
  enum class SessionCheck { kUserSession, kNone };

  RequestGate(const RecorderConfig& config, const SessionNumbers& sessions);

  // The answer that turns the request away, or nothing when its handler may answer it (under
  // the version token of the request).
  std::optional<ZaspAnswer> refusal(const ZaspRequest& request, const Versions& versions,
                                    SessionCheck check = SessionCheck::kUserSession) const;

 private:
  bool hasLiveSession(const ZaspRequest& request) const;

  const RecorderConfig& config_;
  const SessionNumbers& sessions_;
};

}  // namespace pocketeye::recorder_sim
