#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "picture_size.h"
#include "preset_config.h"
#include "stream_config.h"

namespace pocketeye::recorder_sim {

// One stream profile of a camera, as the profile answer lists it.
struct StreamProfileConfig {
  std::string name;
  std::string videoFormat;
  int32_t frameRate = 0;
  std::string resolution;
  std::string quality;
  int32_t bitRate = 0;
  // The live stream of the profile: the camera's stream settings with the profile's format.
  StreamSettings stream{};
};

// One camera. Its object in the file may carry further keys: later features add their own.
struct CameraConfig {
  static constexpr int32_t kSnapshotServed = 200;

  uint32_t id = 0;
  int32_t channel = 0;
  int32_t type = 0;
  std::string name;
  // Bytes sent as the name in place of it, whatever the code page: for names that are no text.
  std::optional<std::string> nameBytes;
  std::string model;
  bool ptz = false;
  std::vector<StreamProfileConfig> profiles;
  PresetConfig presets;
  PictureSize snapshotSize;
  // Anything but 200 refuses the snapshot with this status.
  int32_t snapshotStatus = kSnapshotServed;
  // The stream of a profile name the camera does not list (the client also asks for
  // "Minimum" and "Low"), and the defaults of every profile's stream.
  StreamSettings stream{};

  // The stream a URL's profile name selects.
  const StreamSettings& streamFor(std::string_view profileName) const;
};

CameraConfig readCameraConfig(const nlohmann::json& value, const std::string& path);

}  // namespace pocketeye::recorder_sim
