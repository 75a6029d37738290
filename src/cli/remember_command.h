#pragma once

#include "cli/cli_command.h"

namespace pocketeye {

// remember [--save-password]: puts the recorder in the client's list of recent recorders, first,
// as a connect from the login screen does, so that the client's login screen opens with it. With
// --save-password the password goes with it, stored enciphered for this user.
class CRememberCommand : public CliCommand {
 public:
  CLI::App* addTo(CLI::App& program) override;
  int run(const CliContext& context) override;

 private:
  bool savePassword_ = false;
};

}  // namespace pocketeye
