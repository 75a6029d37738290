#pragma once

#include "cli/cli_context.h"

namespace pocketeye {

// io: queries every device's pin states and prints the devices with their masks.
int runIo(const CliContext& context);
// io-set DEVICE PIN on|off: switches an output.
int runIoSet(const CliContext& context);

}  // namespace pocketeye
