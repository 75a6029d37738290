#pragma once

#include <cstddef>
#include <string>

#include "cli/cli_command.h"

namespace pocketeye {

// snapshot INDEX FILE: writes the camera's JPEG to the file exactly as the recorder sent it.
class CSnapshotCommand : public CliCommand {
 public:
  CLI::App* addTo(CLI::App& program) override;
  int run(const CliContext& context) override;

 private:
  std::size_t cameraIndex_ = 0;
  std::string file_;
};

}  // namespace pocketeye
