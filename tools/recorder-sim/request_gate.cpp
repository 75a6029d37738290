#include "request_gate.h"

#include <algorithm>

namespace pocketeye::recorder_sim {

namespace {

constexpr int32_t kBadRequest = 400;
constexpr int32_t kUnauthorized = 401;

}  // namespace

RequestGate::RequestGate(const RecorderConfig& config, const SessionNumbers& sessions)
    : config_(config), sessions_(sessions) {}

std::optional<ZaspAnswer> RequestGate::refusal(const ZaspRequest& request, const Versions& versions,
                                               SessionCheck check) const {
  const std::string& version = request.version();
  if (std::find(versions.begin(), versions.end(), version) == versions.end())
    return ZaspAnswer(versions.front(), kBadRequest);
  if (check == SessionCheck::kUserSession && config_.checkSessionNumbers &&
      !hasLiveSession(request))
    return ZaspAnswer(version, kUnauthorized);
  const auto configured = config_.methodStatus.find(request.method());
  if (configured != config_.methodStatus.end()) return ZaspAnswer(version, configured->second);
  return std::nullopt;
}

bool RequestGate::hasLiveSession(const ZaspRequest& request) const {
  const auto number = request.numberHeader("User-Session-No");
  return number && sessions_.isActive(*number);
}

}  // namespace pocketeye::recorder_sim
