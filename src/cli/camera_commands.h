#pragma once

#include "cli/cli_context.h"

namespace pocketeye {

// snapshot INDEX FILE: writes the camera's JPEG as received.
int runSnapshot(const CliContext& context);
// ptz INDEX WORD: sends the control word to the camera.
int runPtz(const CliContext& context);
// presets INDEX: prints the camera's preset record.
int runPresets(const CliContext& context);

}  // namespace pocketeye
