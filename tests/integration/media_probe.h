#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "support/command_runner.h"

namespace pocketeye::testing {

// What ffprobe reads of a clip: every stream with its codec and the pictures or audio frames it
// decoded, and the container's duration. Nothing when ffprobe could not read the file.
inline std::optional<nlohmann::json> probeClip(const std::string& file) {
  const CommandResult result =
      runCommand({FFPROBE_PATH, "-v", "error", "-count_frames", "-show_entries",
                  "stream=codec_type,codec_name,width,height,nb_read_frames:format=duration", "-of",
                  "json", file});
  if (result.exitCode != 0) return std::nullopt;
  return nlohmann::json::parse(result.out);
}

// The clip's stream of the type ("video", "audio"); null when it has none.
inline nlohmann::json streamOf(const nlohmann::json& probe, const std::string& type) {
  for (const auto& stream : probe["streams"]) {
    if (stream["codec_type"] == type) return stream;
  }
  return nullptr;
}

inline int readFrames(const nlohmann::json& stream) {
  return std::stoi(stream["nb_read_frames"].get<std::string>());
}

}  // namespace pocketeye::testing
