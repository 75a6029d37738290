#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "preset_config.h"

namespace pocketeye::recorder_sim {

// One stream profile of a camera, as the profile answer lists it.
struct StreamProfileConfig {
  std::string name;
  std::string videoFormat;
  int32_t frameRate = 0;
  std::string resolution;
  std::string quality;
  int32_t bitRate = 0;
};

struct PictureSize {
  uint32_t width = 352;
  uint32_t height = 288;
};

// One camera. Its object in the file may carry further keys: later features add their own.
struct CameraConfig {
  static constexpr int32_t kSnapshotServed = 200;

  uint32_t id = 0;
  int32_t channel = 0;
  int32_t type = 0;
  std::string name;
  std::string model;
  bool ptz = false;
  std::vector<StreamProfileConfig> profiles;
  PresetConfig presets;
  PictureSize snapshotSize;
  // Anything but 200 refuses the snapshot with this status.
  int32_t snapshotStatus = kSnapshotServed;
};

CameraConfig readCameraConfig(const nlohmann::json& value, const std::string& path);

}  // namespace pocketeye::recorder_sim
