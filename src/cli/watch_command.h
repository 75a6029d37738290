#pragma once

#include "cli/cli_context.h"

namespace pocketeye {

// watch INDEX [--seconds S] [--profile NAME] [--audio FILE.wav] [--last-frame FILE.png]: plays
// the camera's live stream headless for S seconds and prints what arrived.
int runWatch(const CliContext& context);

}  // namespace pocketeye
