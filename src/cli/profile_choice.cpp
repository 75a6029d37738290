#include "cli/profile_choice.h"

#include <algorithm>

#include "protocol/camera.h"

namespace pocketeye {

std::optional<std::string> missingProfile(const CCamera& camera, const std::string& profile) {
  const auto& profiles = camera.profiles();
  if (profiles.empty()) return std::nullopt;
  if (std::ranges::find(kLiveViewProfiles, profile) != std::end(kLiveViewProfiles)) {
    return std::nullopt;
  }
  std::string listed;
  for (const StreamProfile& offered : profiles) {
    if (offered.name == profile) return std::nullopt;
    listed += (listed.empty() ? "" : ", ") + offered.name;
  }
  return "the camera has no profile \"" + profile + "\" (it has " + listed + ", and " +
         kLiveViewProfiles[0] + " and " + kLiveViewProfiles[1] + ")";
}

}  // namespace pocketeye
