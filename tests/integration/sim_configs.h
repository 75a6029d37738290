#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace pocketeye::testing {

inline constexpr const char* kSimPasswordKey = "SimulatedKey";

// A recorder with two cameras; tests change what they need.
inline nlohmann::json harrierConfig() {
  return {
      {"passwordKey", kSimPasswordKey},
      {"users", {{{"name", "admin"}, {"password", "s3cret"}}}},
      {"serverType", "Harrier"},
      {"version", "3, 2, 0, 0"},
      {"answerStyle", 2},
      {"firstSessionNumber", 500},
      {"cameras",
       {{{"id", 7},
         {"channel", 0},
         {"type", 3},
         {"name", "Door"},
         {"model", "D-1"},
         {"ptz", false}},
        {{"id", 9},
         {"channel", 1},
         {"type", 0},
         {"name", "Caf\u00e9"},
         {"model", "P-2"},
         {"ptz", true}}}},
  };
}

// The same recorder with profiles, presets, I/O devices and a text-session script.
inline nlohmann::json fullConfig(const nlohmann::json& script = nlohmann::json::array()) {
  nlohmann::json config = harrierConfig();
  config["cameras"][0]["profiles"] = {{{"name", "Original"}, {"videoFormat", "MJPEG"}},
                                      {{"name", "H.264"},
                                       {"videoFormat", "H.264"},
                                       {"frameRate", 25},
                                       {"resolution", "704x576"},
                                       {"quality", "High"},
                                       {"bitRate", 1024}}};
  config["cameras"][1]["profiles"] = {{{"name", "Normal"}}, {{"name", "Original"}}};
  config["cameras"][1]["presets"] = {{"count", 3},
                                     {"enabled", {true, false, true}},
                                     {"names", {"Gate", "", "Yard"}},
                                     {"listStyle", 100},
                                     {"shortcuts", {{{"name", "Home"}, {"preset", 2}}}},
                                     {"continuousPatrol", "disable"},
                                     {"clearAllSupport", "Enable"}};
  config["ioDevices"] = {
      {{"name", "Box"},
       {"moduleId", 4},
       {"inputs", {{{"name", "Door"}, {"pinId", 11}}, {{"name", "Motion"}, {"pinId", 12}}}},
       {"outputs",
        {{{"name", "Siren"}, {"pinId", 21}}, {{"name", "Lamp"}, {"pinId", 22}, {"access", false}}}},
       {"inputPattern", {{"periodMs", 60000}, {"masks", {2}}}}}};
  config["textSession"] = {{"script", script}};
  return config;
}

// A recorder of small, slow H.264 cameras (each with the profile the client picks) named
// "Camera 1", "Camera 2", ... with the camera IDs from firstCameraId on; no text session.
inline nlohmann::json numberedCameras(int cameras, uint32_t firstCameraId) {
  nlohmann::json config = harrierConfig();
  config["hasTextSession"] = 0;
  config["cameras"] = nlohmann::json::array();
  for (int index = 0; index < cameras; ++index) {
    config["cameras"].push_back({{"id", firstCameraId + static_cast<uint32_t>(index)},
                                 {"channel", index},
                                 {"type", 3},
                                 {"name", "Camera " + std::to_string(index + 1)},
                                 {"profiles", {{{"name", "H.264"}, {"videoFormat", "H.264"}}}},
                                 {"stream",
                                  {{"codec", "H264"},
                                   {"size", "176x144"},
                                   {"frameRate", 10},
                                   {"x264Preset", "ultrafast"}}}});
  }
  return config;
}

}  // namespace pocketeye::testing
