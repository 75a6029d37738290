#include "protocol/stream_profile.h"

#include <algorithm>

#include "protocol/framing.h"

namespace pocketeye {

namespace {

std::string profileHeader(const char* name, int32_t device, int32_t profile) {
  return name + std::to_string(device) + "_" + std::to_string(profile) + ":";
}

StreamProfile readProfile(std::string_view text, int32_t device, int32_t index, int32_t id) {
  StreamProfile profile;
  profile.deviceId = id;
  headerToken(text, profileHeader("Profile-Name_", device, index), profile.name);
  headerToken(text, profileHeader("Video-Format_", device, index), profile.videoFormat);
  headerToken(text, profileHeader("Quality_", device, index), profile.quality);
  headerToken(text, profileHeader("Resolution_", device, index), profile.resolution);
  headerInt(text, profileHeader("Frame-Rate_", device, index), profile.frameRate);
  headerInt(text, profileHeader("Bit-Rate_", device, index), profile.bitRate);
  profile.hasBitRate = profile.bitRate != 0;
  return profile;
}

}  // namespace

std::optional<std::vector<ProfileDevice>> parseProfiles(std::string_view text) {
  int32_t deviceCount = 0;
  headerInt(text, "Device-Count:", deviceCount);
  if (deviceCount > kMaxProfileDevices) return std::nullopt;
  std::vector<ProfileDevice> devices;
  int32_t profilesSoFar = 0;
  for (int32_t i = 0; i < deviceCount; ++i) {
    const std::string index = std::to_string(i) + ":";
    int32_t profileCount = 0;
    ProfileDevice& device = devices.emplace_back();
    headerInt(text, "Profile-Count_" + index, profileCount);
    headerInt(text, "Device-ID_" + index, device.deviceId);
    if (profileCount > kMaxProfilesInAnswer - profilesSoFar) return std::nullopt;
    for (int32_t j = 0; j < profileCount; ++j) {
      device.profiles.push_back(readProfile(text, i, j, device.deviceId));
    }
    profilesSoFar += std::max(profileCount, 0);
  }
  return devices;
}

}  // namespace pocketeye
