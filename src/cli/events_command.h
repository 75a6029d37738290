#pragma once

#include <cstdint>
#include <optional>

#include "cli/cli_command.h"

namespace pocketeye {

// events [--seconds S]: stays logged in and prints one JSON line for every notice of the text
// session and every change of its transaction texts and overlay style. A kick or a lost
// connection ends it with kExitSessionEnded; otherwise it logs out after S seconds or on
// Ctrl+C.
class CEventsCommand : public CliCommand {
 public:
  CLI::App* addTo(CLI::App& program) override;
  int run(const CliContext& context) override;

 private:
  std::optional<int64_t> seconds_;
};

}  // namespace pocketeye
