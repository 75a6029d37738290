#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pocketeye {

// One stream profile a recorder offers for a camera. The texts are kept as program text; they
// go back to the device code page at the wire, where they came from.
struct StreamProfile {
  int32_t deviceId = 0;
  std::string name;  // "Original", "Normal", "H.264", ...; ends the stream URL
  std::string videoFormat;
  int32_t frameRate = 0;
  std::string resolution;
  std::string quality;
  int32_t bitRate = 0;
  bool hasBitRate = false;
};

// The profiles of one device (camera) of a profile answer.
struct ProfileDevice {
  int32_t deviceId = 0;
  std::vector<StreamProfile> profiles;
};

// More devices or profiles than these cannot be a real answer; the text counts as broken. A
// recorder lists up to 4096 cameras at the login, each a device here, most with a few profiles.
inline constexpr int32_t kMaxProfileDevices = 4096;
inline constexpr int32_t kMaxProfilesInAnswer = 4 * kMaxProfileDevices;

// Reads the profile text of a GETPROFILES answer ("Device-Count:", then the indexed headers).
// A header missing from the text leaves its field at the default. Nothing when the counts
// pass the bounds.
std::optional<std::vector<ProfileDevice>> parseProfiles(std::string_view text);

}  // namespace pocketeye
