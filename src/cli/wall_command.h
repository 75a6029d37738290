#pragma once

#include "cli/cli_context.h"

namespace pocketeye {

// wall [--seconds S] [--grid MODE] [--profile NAME] [--reopen-seconds S] [--window]
// [--screenshot FILE.png]: plays the recorder's first 16 cameras at once in the video wall,
// headless or in a window, opens lost channels again every 15 seconds as the main screen does,
// and prints what each channel showed.
int runWall(const CliContext& context);

}  // namespace pocketeye
