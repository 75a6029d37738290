#pragma once

#include <nlohmann/json.hpp>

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

}  // namespace pocketeye::testing
