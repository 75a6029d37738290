#include "camera_config.h"

#include <algorithm>

#include "config_reading.h"

namespace pocketeye::recorder_sim {

namespace {

using namespace config;

constexpr uint32_t kMaxSnapshotSide = 4096;
constexpr int32_t kMaxFrameRate = 60;

// What the advertised profile says of its picture replaces the camera's defaults where it
// names a format the recorder can send.
StreamSettings profileFormat(const StreamProfileConfig& profile, StreamSettings stream,
                             const std::string& path) {
  if (const auto codec = codecOfVideoFormat(profile.videoFormat)) stream.codec = *codec;
  const auto resolution = parsePictureSize(profile.resolution);
  if (resolution && StreamSettings::isStreamSize(*resolution)) stream.size = *resolution;
  if (profile.frameRate > kMaxFrameRate) {
    fail(memberPath(path, "frameRate"),
         "a stream runs at 1 to " + std::to_string(kMaxFrameRate) + " frames per second");
  }
  if (profile.frameRate > 0) stream.frameRate = static_cast<uint32_t>(profile.frameRate);
  return stream;
}

void readProfileStream(const json& value, const std::string& path, StreamProfileConfig& profile,
                       const StreamSettings& cameraStream) {
  StreamSettings stream = profileFormat(profile, cameraStream, path);
  assignIfPresent(value, path, "codec", stream.codec, streamCodecValue);
  assignIfPresent(value, path, "size", stream.size, streamSizeValue);
  optionalMember(value, path, "stream", [&](const json& v, const std::string& p) {
    stream = readStreamSettings(v, p, stream, StreamKeys::kWithoutFormat);
  });
  profile.stream = std::move(stream);
}

StreamProfileConfig profileValue(const json& value, const std::string& path,
                                 const StreamSettings& cameraStream) {
  requireObject(value, path);
  requireKnownKeys(value, path,
                   {"name", "videoFormat", "frameRate", "resolution", "quality", "bitRate", "codec",
                    "size", "stream"});
  StreamProfileConfig profile;
  profile.name = textValue(requiredMember(value, path, "name"), memberPath(path, "name"));
  assignIfPresent(value, path, "videoFormat", profile.videoFormat, textValue);
  assignIfPresent(value, path, "frameRate", profile.frameRate, fullRangeInteger<int32_t>);
  assignIfPresent(value, path, "resolution", profile.resolution, textValue);
  assignIfPresent(value, path, "quality", profile.quality, textValue);
  assignIfPresent(value, path, "bitRate", profile.bitRate, fullRangeInteger<int32_t>);
  readProfileStream(value, path, profile, cameraStream);
  return profile;
}

PictureSize snapshotSizeValue(const json& value, const std::string& path) {
  return pictureSizeValue(value, path, 1, kMaxSnapshotSide);
}

std::optional<uint8_t> hexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
  return std::nullopt;
}

// Two hexadecimal digits a byte; a NUL or a line end would end the header, not the name.
std::string nameBytesValue(const json& value, const std::string& path) {
  const std::string text = bodyTextValue(value, path);
  std::string bytes;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    const auto high = hexDigit(text[i]);
    const auto low = hexDigit(text[i + 1]);
    if (!high || !low) break;
    bytes.push_back(static_cast<char>(*high << 4 | *low));
  }
  if (bytes.size() * 2 != text.size()) fail(path, "expected two hexadecimal digits a byte");
  if (bytes.find_first_of(std::string_view("\0\r\n", 3)) != std::string::npos)
    fail(path, "a NUL or a line end cannot be sent in a header");
  return bytes;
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
  optionalMember(value, path, "nameBytes", [&](const json& v, const std::string& p) {
    camera.nameBytes = nameBytesValue(v, p);
  });
  assignIfPresent(value, path, "model", camera.model, textValue);
  assignIfPresent(value, path, "ptz", camera.ptz, flagValue);
  // Before the profiles, whose streams start from it.
  optionalMember(value, path, "stream", [&](const json& v, const std::string& p) {
    camera.stream = readStreamSettings(v, p, StreamSettings{}, StreamKeys::kWithFormat);
  });
  optionalMember(value, path, "profiles", [&](const json& v, const std::string& p) {
    camera.profiles = listValue<StreamProfileConfig>(
        v, p,
        [&](const json& e, const std::string& q) { return profileValue(e, q, camera.stream); });
  });
  assignIfPresent(value, path, "presets", camera.presets, readPresetConfig);
  assignIfPresent(value, path, "snapshotSize", camera.snapshotSize, snapshotSizeValue);
  assignIfPresent(value, path, "snapshotStatus", camera.snapshotStatus, statusValue);
  return camera;
}

const StreamSettings& CameraConfig::streamFor(std::string_view profileName) const {
  const auto found = std::find_if(
      profiles.begin(), profiles.end(),
      [profileName](const StreamProfileConfig& profile) { return profile.name == profileName; });
  return found == profiles.end() ? stream : found->stream;
}

}  // namespace pocketeye::recorder_sim
