#pragma once

#include "cli/cli_context.h"

namespace pocketeye {

// events [--seconds S]: stays logged in and prints one JSON line for every notice of the text
// session and every change of its transaction texts and overlay style. A kick or a lost
// connection ends it with kExitSessionEnded; otherwise it logs out after S seconds or on
// Ctrl+C.
int runEvents(const CliContext& context);

}  // namespace pocketeye
