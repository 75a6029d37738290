#pragma once

#include "cli/cli_context.h"

namespace pocketeye {

// record INDEX --output FILE [--seconds S] [--profile NAME] [--reopen-seconds R]: records the
// camera's live stream into a Matroska or MP4 clip, until S seconds are in it or Ctrl+C.
int runRecord(const CliContext& context);

}  // namespace pocketeye
