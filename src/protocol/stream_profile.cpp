#include "protocol/stream_profile.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "protocol/framing.h"

namespace pocketeye {

namespace {

constexpr std::string_view kProfileCount = "Profile-Count_";
constexpr std::string_view kDeviceId = "Device-ID_";
constexpr std::string_view kProfileName = "Profile-Name_";
constexpr std::string_view kVideoFormat = "Video-Format_";
constexpr std::string_view kQuality = "Quality_";
constexpr std::string_view kResolution = "Resolution_";
constexpr std::string_view kFrameRate = "Frame-Rate_";
constexpr std::string_view kBitRate = "Bit-Rate_";
// "4095_16383" and a little more: no name looked up has a longer index.
constexpr std::size_t kLongestIndex = 16;

// Where each indexed header ("Profile-Name_3_1:") first occurs in the text, from one pass per
// name prefix: the places a search of the whole text for each name finds, without a search for
// every device and profile of an answer that may list thousands.
class CIndexedHeaders {
 public:
  explicit CIndexedHeaders(std::string_view text) : text_(text) {
    for (const std::string_view prefix : {kProfileCount, kDeviceId, kProfileName, kVideoFormat,
                                          kQuality, kResolution, kFrameRate, kBitRate})
      index(prefix);
  }

  // The text from the header's first place on, so that the header helpers find it at once;
  // empty when the header does not occur.
  std::string_view from(std::string_view prefix, const std::string& index) const {
    const auto found = firsts_.find(std::string(prefix) + index);
    return found == firsts_.end() ? std::string_view() : text_.substr(found->second);
  }

 private:
  void index(std::string_view prefix) {
    for (std::size_t at = text_.find(prefix); at != std::string_view::npos;
         at = text_.find(prefix, at + 1)) {
      // Only as far as the longest index: a place without a colon soon after is no header.
      const std::string_view rest = text_.substr(at + prefix.size(), kLongestIndex + 1);
      const std::size_t colon = rest.find(':');
      if (colon != std::string_view::npos)
        firsts_.try_emplace(std::string(prefix) + std::string(rest.substr(0, colon)), at);
    }
  }

  std::string_view text_;
  std::unordered_map<std::string, std::size_t> firsts_;
};

std::string profileIndex(int32_t device, int32_t profile) {
  return std::to_string(device) + "_" + std::to_string(profile);
}

std::string headerName(std::string_view prefix, const std::string& index) {
  return std::string(prefix) + index + ":";
}

void readToken(const CIndexedHeaders& headers, std::string_view prefix, const std::string& index,
               std::string& value) {
  headerToken(headers.from(prefix, index), headerName(prefix, index), value);
}

void readInt(const CIndexedHeaders& headers, std::string_view prefix, const std::string& index,
             int32_t& value) {
  headerInt(headers.from(prefix, index), headerName(prefix, index), value);
}

StreamProfile readProfile(const CIndexedHeaders& headers, int32_t device, int32_t index,
                          int32_t id) {
  StreamProfile profile;
  profile.deviceId = id;
  const std::string at = profileIndex(device, index);
  readToken(headers, kProfileName, at, profile.name);
  readToken(headers, kVideoFormat, at, profile.videoFormat);
  readToken(headers, kQuality, at, profile.quality);
  readToken(headers, kResolution, at, profile.resolution);
  readInt(headers, kFrameRate, at, profile.frameRate);
  readInt(headers, kBitRate, at, profile.bitRate);
  profile.hasBitRate = profile.bitRate != 0;
  return profile;
}

}  // namespace

std::optional<std::vector<ProfileDevice>> parseProfiles(std::string_view text) {
  int32_t deviceCount = 0;
  headerInt(text, "Device-Count:", deviceCount);
  if (deviceCount > kMaxProfileDevices) return std::nullopt;
  const CIndexedHeaders headers(text);
  std::vector<ProfileDevice> devices;
  int32_t profilesSoFar = 0;
  for (int32_t i = 0; i < deviceCount; ++i) {
    const std::string index = std::to_string(i);
    int32_t profileCount = 0;
    ProfileDevice& device = devices.emplace_back();
    readInt(headers, kProfileCount, index, profileCount);
    readInt(headers, kDeviceId, index, device.deviceId);
    if (profileCount > kMaxProfilesInAnswer - profilesSoFar) return std::nullopt;
    for (int32_t j = 0; j < profileCount; ++j) {
      device.profiles.push_back(readProfile(headers, i, j, device.deviceId));
    }
    profilesSoFar += std::max(profileCount, 0);
  }
  return devices;
}

}  // namespace pocketeye
