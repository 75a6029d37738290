#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "cli/cli_command.h"

namespace pocketeye {

// watch INDEX [--seconds S] [--profile NAME] [--audio FILE.wav] [--last-frame FILE.png]: plays
// the camera's live stream headless for S seconds and prints what arrived.
class CWatchCommand : public CliCommand {
 public:
  static constexpr int64_t kDefaultSeconds = 10;

  CLI::App* addTo(CLI::App& program) override;
  int run(const CliContext& context) override;

 private:
  std::size_t cameraIndex_ = 0;
  int64_t seconds_ = kDefaultSeconds;
  std::optional<std::string> profile_;
  std::optional<std::string> audioFile_;
  std::optional<std::string> lastFrameFile_;
};

}  // namespace pocketeye
