#pragma once

#include <string_view>

#include "recorder_config.h"
#include "request_context.h"

namespace pocketeye::recorder_sim {

// PTZCONTROL and PTZGETPRESET, addressed to a camera by its stream URL: "…live#ID_PROFILE"
// names the camera by ID, "…live#CHANNEL" (or "…live#CHANNELPROFILE") by channel number.
class PtzHandler {
 public:
  explicit PtzHandler(const RecorderConfig& config) : config_(config) {}

  void handleControl(RequestContext& context) const;
  void handleGetPreset(RequestContext& context) const;

 private:
  // The control words the client sends, and "PresetGo N".
  static bool isControlWord(std::string_view control);
  // The camera the request is for, or nothing after answering a refusal.
  const CameraConfig* acceptedCamera(RequestContext& context) const;

  const RecorderConfig& config_;
};

}  // namespace pocketeye::recorder_sim
