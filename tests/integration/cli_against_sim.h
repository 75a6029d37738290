#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "integration/sim_configs.h"
#include "support/command_runner.h"
#include "support/recorder_sim_process.h"
#include "support/temporary_folder.h"

namespace pocketeye::testing {

// Runs pocketeye-cli against a simulated recorder as the admin user of sim_configs.h.
class CliAgainstSim {
 public:
  explicit CliAgainstSim(const nlohmann::json& config) : sim_(config) {}

  CommandResult run(const std::vector<std::string>& command, const std::string& password = "s3cret",
                    const std::string& passwordKey = kSimPasswordKey,
                    std::optional<std::chrono::milliseconds> interruptAfter = std::nullopt,
                    const std::map<std::string, std::string>& environment = {}) {
    return runCommand(arguments(command, password), variables(passwordKey, environment),
                      interruptAfter);
  }

  // The command running in the background, as run would run it.
  std::unique_ptr<BackgroundProcess> start(const std::vector<std::string>& command) {
    return std::make_unique<BackgroundProcess>(arguments(command, "s3cret"),
                                               variables(kSimPasswordKey, {}));
  }

  // The recorder goes away, and comes back on its old port, as a restarted recorder does.
  void stopRecorder() { sim_.stop(); }
  void startRecorderAgain() { sim_.start(); }

  // The control requests the recorder logged, oldest first, once at least `count` are there.
  std::vector<nlohmann::json> requests(std::size_t count = 1) const {
    std::vector<nlohmann::json> requests;
    for (auto& line : sim_.requests(count)) {
      if (line["kind"] == "request") requests.push_back(line);
    }
    return requests;
  }

  // The text-channel messages the client sent.
  std::vector<nlohmann::json> clientTexts() const {
    std::vector<nlohmann::json> texts;
    for (auto& line : sim_.requests(0)) {
      if (line["kind"] == "text" && line["from"] == "client") texts.push_back(line);
    }
    return texts;
  }

  // What the recorder logged of its media connections.
  std::vector<nlohmann::json> mediaLines() const {
    std::vector<nlohmann::json> lines;
    for (auto& line : sim_.requests(0)) {
      if (line["kind"] == "media") lines.push_back(line);
    }
    return lines;
  }

  const TemporaryFolder& folder() const { return folder_; }
  uint16_t port() const { return sim_.port(); }

 private:
  std::vector<std::string> arguments(const std::vector<std::string>& command,
                                     const std::string& password) {
    const auto passwordFile = folder_.write("password", password + "\n");
    const auto configFile = folder_.write("pocketeye.conf", "# no key here\n");
    std::vector<std::string> arguments{POCKETEYE_CLI_PATH,
                                       "--config",
                                       configFile.string(),
                                       "--host",
                                       "127.0.0.1",
                                       "--port",
                                       std::to_string(sim_.port()),
                                       "--user",
                                       "admin",
                                       "--password-file",
                                       passwordFile.string()};
    arguments.insert(arguments.end(), command.begin(), command.end());
    return arguments;
  }

  std::map<std::string, std::string> variables(
      const std::string& passwordKey, const std::map<std::string, std::string>& environment) const {
    std::map<std::string, std::string> variables = environment;
    variables.emplace("POCKETEYE_PASSWORD_KEY", passwordKey);
    variables.emplace("POCKETEYE_PASSWORD", "");
    // Decoding errors stay with the test, out of the user's own log, and so does the list of
    // recent recorders.
    variables.emplace("POCKETEYE_DECODER_LOG", (folder_.path() / "decerr.log").string());
    variables.emplace("XDG_STATE_HOME", (folder_.path() / "state").string());
    return variables;
  }

  RecorderSimProcess sim_;
  TemporaryFolder folder_;
};

}  // namespace pocketeye::testing
