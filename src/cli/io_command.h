#pragma once

#include "cli/cli_command.h"

namespace pocketeye {

// io: asks every I/O device for its pin states and prints the devices with their pins and masks.
class CIoCommand : public CliCommand {
 public:
  CLI::App* addTo(CLI::App& program) override;
  int run(const CliContext& context) override;
};

}  // namespace pocketeye
