#pragma once

#include <cstddef>
#include <string>

#include "cli/cli_command.h"

namespace pocketeye {

// io-set DEVICE PIN on|off: switches an output of an I/O device.
class CIoSetCommand : public CliCommand {
 public:
  CLI::App* addTo(CLI::App& program) override;
  int run(const CliContext& context) override;

 private:
  std::size_t device_ = 0;
  std::size_t pin_ = 0;
  std::string state_;
};

}  // namespace pocketeye
