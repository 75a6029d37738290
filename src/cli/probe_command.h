#pragma once

#include "cli/cli_context.h"

namespace pocketeye {

// Connects the whole session and prints what the recorder told about itself, its cameras and
// its I/O devices as one JSON object; then logs out.
int runProbe(const CliContext& context);

}  // namespace pocketeye
