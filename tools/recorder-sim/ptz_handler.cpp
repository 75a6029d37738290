#include "ptz_handler.h"

#include <algorithm>
#include <array>

#include "preset_record.h"
#include "stream_target.h"

namespace pocketeye::recorder_sim {

namespace {

constexpr int32_t kStatusOk = 200;
constexpr int32_t kBadRequest = 400;
constexpr int32_t kNotFound = 404;
constexpr std::string_view kPresetGo = "PresetGo ";

std::vector<uint8_t> presetBody(const PresetConfig& presets) {
  std::vector<uint8_t> record = encodePresetRecord(presets);
  if (presets.truncateTo && *presets.truncateTo < record.size()) record.resize(*presets.truncateTo);
  return record;
}

}  // namespace

void PtzHandler::handleControl(RequestContext& context) const {
  const CameraConfig* camera = acceptedCamera(context);
  if (camera == nullptr) return;
  const auto control = context.request().header("Control");
  const int32_t status = control && isControlWord(*control) ? kStatusOk : kBadRequest;
  context.answer(ZaspAnswer(context.request().version(), status));
}

void PtzHandler::handleGetPreset(RequestContext& context) const {
  const CameraConfig* camera = acceptedCamera(context);
  if (camera == nullptr) return;
  const PresetConfig& presets = camera->presets;
  std::vector<uint8_t> body = presetBody(presets);
  ZaspAnswer answer(context.request().version(), kStatusOk);
  answer.add("Content-Length", static_cast<int64_t>(body.size()));
  // Both names are spelt as the client looks them up.
  if (presets.continuousPatrol) answer.add("Camera-ContinusPatrol", *presets.continuousPatrol);
  if (presets.clearAllSupport) answer.add("Preset-ClearAllSuooprt", *presets.clearAllSupport);
  answer.setBody(std::move(body));
  context.answer(answer);
}

bool PtzHandler::isControlWord(std::string_view control) {
  static constexpr std::array<std::string_view, 15> kWords{
      "UpLeft",   "TiltUp",      "UpRight",   "PanLeft",  "PanRight",
      "DownLeft", "TiltDown",    "DownRight", "ZoomTele", "ZoomWide",
      "Home",     "TiltPanStop", "TiltStop",  "PanStop",  "ZoomStop"};
  if (std::find(kWords.begin(), kWords.end(), control) != kWords.end()) return true;
  return control.starts_with(kPresetGo) &&
         wholeDecimalNumber(control.substr(kPresetGo.size())).has_value();
}

const CameraConfig* PtzHandler::acceptedCamera(RequestContext& context) const {
  const std::string& version = context.request().version();
  const CameraConfig* camera = StreamTarget::ofUrl(config_, context.request().url()).camera;
  if (camera == nullptr) {
    context.answer(ZaspAnswer(version, kNotFound));
    return nullptr;
  }
  if (!camera->ptz && config_.nonPtzStatus != kStatusOk) {
    context.answer(ZaspAnswer(version, config_.nonPtzStatus));
    return nullptr;
  }
  return camera;
}

}  // namespace pocketeye::recorder_sim
