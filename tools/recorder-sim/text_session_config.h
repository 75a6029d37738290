#pragma once

#include <cstdint>
#include <optional>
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

// A recorder that stops reading the channel while it pushes messages that need an answer, so
// that the client's answers back up until its sends find no room.
struct StopReadingConfig {
  static constexpr int32_t kDefaultReceiveBufferBytes = 4096;

  uint32_t atMs = 0;  // after the login answer went out
  int32_t receiveBufferBytes = kDefaultReceiveBufferBytes;
};

// What the recorder does on the login connection it keeps for the pushed-text channel.
struct TextSessionConfig {
  bool ackKeepAlive = true;
  // In time order; steps at the same time keep the order of the file.
  std::vector<ScriptedMessage> script;
  std::optional<StopReadingConfig> stopReading;
};

TextSessionConfig readTextSessionConfig(const nlohmann::json& value, const std::string& path);

}  // namespace pocketeye::recorder_sim
