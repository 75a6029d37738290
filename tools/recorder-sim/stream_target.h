#pragma once

#include <string>
#include <string_view>

#include "recorder_config.h"

namespace pocketeye::recorder_sim {

// The camera and profile a stream URL names: "…live#ID_PROFILE" by camera ID, "…live#CHANNEL"
// (or "…live#CHANNELPROFILE") by channel number.
struct StreamTarget {
  const CameraConfig* camera = nullptr;  // nullptr: no camera of the recorder
  std::string profile;

  static StreamTarget ofUrl(const RecorderConfig& config, std::string_view url);
};

}  // namespace pocketeye::recorder_sim
