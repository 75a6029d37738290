#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "cli/cli_command.h"

namespace pocketeye {

// record INDEX --output FILE [--seconds S] [--profile NAME] [--reopen-seconds R]: records the
// camera's live stream into a Matroska or MP4 clip, until S seconds are in it or Ctrl+C.
class CRecordCommand : public CliCommand {
 public:
  static constexpr int64_t kDefaultReopenSeconds = 15;  // as the client's main screen

  CLI::App* addTo(CLI::App& program) override;
  int run(const CliContext& context) override;

 private:
  std::size_t cameraIndex_ = 0;
  std::filesystem::path output_;
  std::optional<int64_t> seconds_;
  std::optional<std::string> profile_;
  int64_t reopenSeconds_ = kDefaultReopenSeconds;
};

}  // namespace pocketeye
