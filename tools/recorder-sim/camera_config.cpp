#include "camera_config.h"

#include <regex>

#include "config_reading.h"

namespace pocketeye::recorder_sim {

namespace {

using namespace config;

constexpr uint32_t kMaxSnapshotSide = 4096;

StreamProfileConfig profileValue(const json& value, const std::string& path) {
  requireObject(value, path);
  requireKnownKeys(value, path,
                   {"name", "videoFormat", "frameRate", "resolution", "quality", "bitRate"});
  StreamProfileConfig profile;
  profile.name = textValue(requiredMember(value, path, "name"), memberPath(path, "name"));
  assignIfPresent(value, path, "videoFormat", profile.videoFormat, textValue);
  assignIfPresent(value, path, "frameRate", profile.frameRate, fullRangeInteger<int32_t>);
  assignIfPresent(value, path, "resolution", profile.resolution, textValue);
  assignIfPresent(value, path, "quality", profile.quality, textValue);
  assignIfPresent(value, path, "bitRate", profile.bitRate, fullRangeInteger<int32_t>);
  return profile;
}

PictureSize pictureSizeValue(const json& value, const std::string& path) {
  const std::string text = textValue(value, path);
  static const std::regex kSize("([0-9]{1,4})x([0-9]{1,4})");
  std::smatch parts;
  const auto side = [&](std::size_t part) {
    return static_cast<uint32_t>(std::stoul(parts[part].str()));
  };
  if (!std::regex_match(text, parts, kSize) || side(1) == 0 || side(2) == 0 ||
      side(1) > kMaxSnapshotSide || side(2) > kMaxSnapshotSide) {
    fail(path, "expected WIDTHxHEIGHT, each from 1 to " + std::to_string(kMaxSnapshotSide));
  }
  return {side(1), side(2)};
}

}  // namespace

CameraConfig readCameraConfig(const json& value, const std::string& path) {
  requireObject(value, path);
  CameraConfig camera;
  camera.id = integerValue<uint32_t>(requiredMember(value, path, "id"), memberPath(path, "id"));
  camera.channel =
      integerValue<int32_t>(requiredMember(value, path, "channel"), memberPath(path, "channel"));
  assignIfPresent(value, path, "type", camera.type, fullRangeInteger<int32_t>);
  assignIfPresent(value, path, "name", camera.name, textValue);
  assignIfPresent(value, path, "model", camera.model, textValue);
  assignIfPresent(value, path, "ptz", camera.ptz, flagValue);
  optionalMember(value, path, "profiles", [&](const json& v, const std::string& p) {
    camera.profiles = listValue<StreamProfileConfig>(v, p, profileValue);
  });
  assignIfPresent(value, path, "presets", camera.presets, readPresetConfig);
  assignIfPresent(value, path, "snapshotSize", camera.snapshotSize, pictureSizeValue);
  assignIfPresent(value, path, "snapshotStatus", camera.snapshotStatus, statusValue);
  return camera;
}

}  // namespace pocketeye::recorder_sim
