#pragma once

#include <cstddef>
#include <string>

#include "cli/cli_command.h"

namespace pocketeye {

// ptz INDEX WORD: sends the control word to the camera.
class CPtzCommand : public CliCommand {
 public:
  CLI::App* addTo(CLI::App& program) override;
  int run(const CliContext& context) override;

 private:
  std::size_t cameraIndex_ = 0;
  std::string word_;
};

}  // namespace pocketeye
