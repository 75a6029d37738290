#pragma once

#include <cstdint>
#include <string>

#include "camera_config.h"

namespace pocketeye::recorder_sim {

// A camera with the fields of the login answer set and everything else left at its default.
inline CameraConfig testCamera(uint32_t id, int32_t channel, int32_t type, std::string name,
                               std::string model, bool ptz) {
  CameraConfig camera;
  camera.id = id;
  camera.channel = channel;
  camera.type = type;
  camera.name = std::move(name);
  camera.model = std::move(model);
  camera.ptz = ptz;
  return camera;
}

}  // namespace pocketeye::recorder_sim
