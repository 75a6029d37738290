#pragma once

#include <optional>
#include <string>

namespace pocketeye {

class CCamera;

// The profiles every recorder streams whatever a camera lists: the client's own live view asks
// for them.
inline constexpr const char* kLiveViewProfiles[] = {"Minimum", "Low"};

// Why the camera cannot stream the named profile: it lists profiles, and neither they nor the
// live view's hold the name. Nothing when it can, or when it lists none (then only the
// recorder knows).
std::optional<std::string> missingProfile(const CCamera& camera, const std::string& profile);

}  // namespace pocketeye
