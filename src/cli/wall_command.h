#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cli/cli_command.h"

namespace pocketeye {

// wall [--seconds S] [--grid MODE] [--profile NAME] [--reopen-seconds S] [--window]
// [--screenshot FILE.png]: plays the recorder's first 16 cameras at once in the video wall,
// headless or in a window, opens lost channels again every 15 seconds as the main screen does,
// and prints what each channel showed.
class CWallCommand : public CliCommand {
 public:
  CWallCommand();

  CLI::App* addTo(CLI::App& program) override;
  int run(const CliContext& context) override;

 private:
  int64_t seconds_;
  int64_t reopenSeconds_;
  int64_t grid_;
  std::optional<std::string> profile_;
  bool window_ = false;
  std::optional<std::string> screenshot_;
};

}  // namespace pocketeye
