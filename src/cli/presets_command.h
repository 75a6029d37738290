#pragma once

#include <cstddef>

#include "cli/cli_command.h"

namespace pocketeye {

// presets INDEX: prints the camera's preset record.
class CPresetsCommand : public CliCommand {
 public:
  CLI::App* addTo(CLI::App& program) override;
  int run(const CliContext& context) override;

 private:
  std::size_t cameraIndex_ = 0;
};

}  // namespace pocketeye
