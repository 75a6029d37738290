#include "cli/cli_json.h"

namespace pocketeye {

nlohmann::json serverJson(const ServerVersion& version) {
  return {{"type", version.type},
          {"version", version.versionText},
          {"major", version.major},
          {"minor", version.minor},
          {"build", version.build},
          {"revision", version.revision},
          {"atLeast32", version.atLeast32()}};
}

namespace {

nlohmann::json profileJson(const StreamProfile& profile) {
  return {{"name", profile.name},           {"videoFormat", profile.videoFormat},
          {"frameRate", profile.frameRate}, {"resolution", profile.resolution},
          {"quality", profile.quality},     {"bitRate", profile.bitRate}};
}

nlohmann::json pinsJson(const std::vector<IoPin>& pins, std::size_t deviceIndex) {
  nlohmann::json list = nlohmann::json::array();
  for (const IoPin& pin : pins) {
    if (pin.deviceIndex != static_cast<int32_t>(deviceIndex)) continue;
    list.push_back({{"name", pin.name},
                    {"pinId", pin.pinId},
                    {"pin", pin.pinNumber},
                    {"state", pin.state != 0 ? 1 : 0}});
  }
  return list;
}

}  // namespace

nlohmann::json cameraJson(std::size_t index, const CCamera& camera) {
  nlohmann::json profiles = nlohmann::json::array();
  for (const StreamProfile& profile : camera.profiles())
    profiles.push_back(profileJson(profile));
  return {{"index", index},
          {"name", camera.name()},
          {"model", camera.model()},
          {"ptz", camera.isPtz()},
          {"channel", camera.channelNumber()},
          {"cameraId", camera.cameraId()},
          {"cameraType", camera.cameraType()},
          {"streamUrl", camera.streamUrl()},
          {"currentProfile", camera.currentProfile()},
          {"profiles", profiles}};
}

nlohmann::json camerasJson(const CSessionController& session) {
  nlohmann::json cameras = nlohmann::json::array();
  for (std::size_t i = 0; i < session.cameraCount(); ++i) {
    cameras.push_back(cameraJson(i, *session.camera(i)));
  }
  return cameras;
}

nlohmann::json ioDevicesJson(const std::vector<IoDevice>& devices, const PinLists& pins,
                             bool withMasks) {
  nlohmann::json list = nlohmann::json::array();
  for (std::size_t i = 0; i < devices.size(); ++i) {
    const IoDevice& device = devices[i];
    nlohmann::json entry = {{"name", device.name},
                            {"moduleId", device.moduleId},
                            {"outputAccess", device.outputAccessMask},
                            {"inputs", pinsJson(pins.inputs, i)},
                            {"outputs", pinsJson(pins.outputs, i)}};
    if (withMasks) {
      entry["inputStatus"] = device.inputStatus;
      entry["outputStatus"] = device.outputStatus;
      entry["inputEnable"] = device.inputEnable;
      entry["outputEnable"] = device.outputEnable;
    }
    list.push_back(entry);
  }
  return list;
}

nlohmann::json presetsJson(const CPresetInfo& presets, const PatrolFlags& patrol) {
  nlohmann::json shortcuts = nlohmann::json::array();
  for (const PresetShortcut& shortcut : presets.shortcuts) {
    shortcuts.push_back({{"name", shortcut.name}, {"preset", shortcut.presetNumber}});
  }
  return {{"count", presets.presetCount},
          {"enabled", presets.enabled},
          {"names", presets.names},
          {"showAll", presets.showAll},
          {"listStyle", presets.listStyle},
          {"shortcuts", shortcuts},
          {"continuousPatrol", patrol.continuousPatrol},
          {"clearAllSupport", patrol.clearAllSupport}};
}

nlohmann::json transactionJson(const TransactionText& transaction) {
  return {{"posId", transaction.posId},
          {"cameraId", transaction.cameraId},
          {"text", transaction.text},
          {"complete", transaction.complete},
          {"displayTimeout", transaction.displayTimeout},
          {"lineCount", transaction.lineCount},
          {"useDefaultRect", transaction.useDefaultRect},
          {"top", transaction.top},
          {"bottom", transaction.bottom},
          {"left", transaction.left},
          {"right", transaction.right},
          {"codePage", transaction.codePage}};
}

nlohmann::json osdStyleJson(const OsdStyleSettings& style) {
  return {{"fontName", style.fontName},
          {"size", style.size},
          {"bold", style.bold},
          {"italic", style.italic},
          {"edge", style.edge},
          {"textColour", style.textColour},
          {"backgroundColour", style.backgroundColour},
          {"opacity", style.opacity}};
}

}  // namespace pocketeye
