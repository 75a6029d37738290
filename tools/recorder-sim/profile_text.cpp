#include "profile_text.h"

namespace pocketeye::recorder_sim {

namespace {

void addLine(std::string& text, const std::string& name, const std::string& value) {
  text += name + ": " + value + "\r\n";
}

std::string indexed(const char* name, std::size_t device) {
  return name + std::to_string(device);
}

std::string indexed(const char* name, std::size_t device, std::size_t profile) {
  return indexed(name, device) + "_" + std::to_string(profile);
}

void addProfile(std::string& text, const StreamProfileConfig& profile, std::size_t device,
                std::size_t index) {
  addLine(text, indexed("Profile-Name_", device, index), profile.name);
  addLine(text, indexed("Video-Format_", device, index), profile.videoFormat);
  addLine(text, indexed("Frame-Rate_", device, index), std::to_string(profile.frameRate));
  addLine(text, indexed("Resolution_", device, index), profile.resolution);
  addLine(text, indexed("Quality_", device, index), profile.quality);
  addLine(text, indexed("Bit-Rate_", device, index), std::to_string(profile.bitRate));
}

}  // namespace

std::string profileText(const std::vector<CameraConfig>& cameras) {
  std::string text;
  addLine(text, "Device-Count", std::to_string(cameras.size()));
  for (std::size_t device = 0; device < cameras.size(); ++device) {
    const CameraConfig& camera = cameras[device];
    addLine(text, indexed("Profile-Count_", device), std::to_string(camera.profiles.size()));
    addLine(text, indexed("Device-ID_", device), std::to_string(camera.id));
    for (std::size_t profile = 0; profile < camera.profiles.size(); ++profile)
      addProfile(text, camera.profiles[profile], device, profile);
  }
  return text;
}

}  // namespace pocketeye::recorder_sim
