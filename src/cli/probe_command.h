#pragma once

#include "cli/cli_command.h"

namespace pocketeye {

// probe: connects the whole session and prints what the recorder told about itself, its cameras
// and its I/O devices as one JSON object; then logs out.
class CProbeCommand : public CliCommand {
 public:
  CLI::App* addTo(CLI::App& program) override;
  int run(const CliContext& context) override;
};

}  // namespace pocketeye
