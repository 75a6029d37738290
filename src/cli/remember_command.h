#pragma once

#include "cli/cli_context.h"

namespace pocketeye {

// remember [--save-password]: puts the recorder in the client's list of recent recorders, first,
// as a connect from the login screen does, so that the client's login screen opens with it. With
// --save-password the password goes with it, stored enciphered for this user.
int runRemember(const CliContext& context);

}  // namespace pocketeye
