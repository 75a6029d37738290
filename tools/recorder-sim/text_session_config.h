#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace pocketeye::recorder_sim {

// One step of the text-session script: a message pushed to the client, bytes sent as they are,
// or the end of the connection.
struct ScriptedMessage {
  enum class Kind { kMessage, kRaw, kClose };

  uint32_t atMs = 0;  // after the login answer went out
  Kind kind = Kind::kMessage;
  std::string method;
  // In the order the message sends them; fields left out of the script are left out here.
  std::vector<std::pair<std::string, std::string>> headers;
  // The message's body, or the raw text.
  std::string body;
};

// What the recorder does on the login connection it keeps for the pushed-text channel.
struct TextSessionConfig {
  bool ackKeepAlive = true;
  // In time order; steps at the same time keep the order of the file.
  std::vector<ScriptedMessage> script;
};

TextSessionConfig readTextSessionConfig(const nlohmann::json& value, const std::string& path);

}  // namespace pocketeye::recorder_sim
