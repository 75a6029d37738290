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

}  // namespace pocketeye::testing
