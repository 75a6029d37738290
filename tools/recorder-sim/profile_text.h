#pragma once

#include <string>
#include <vector>

#include "camera_config.h"

namespace pocketeye::recorder_sim {

// The body of a GETPROFILES answer (UTF-8; converted at the wire): one device per camera, in
// camera order, each with its profiles, as header lines indexed by device and profile.
std::string profileText(const std::vector<CameraConfig>& cameras);

}  // namespace pocketeye::recorder_sim
