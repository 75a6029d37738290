#pragma once

#include "cli/cli_context.h"

namespace pocketeye {

// serve [--listen ADDRESS:PORT] [--profile NAME] [--auth-file FILE] [--reopen-seconds R]:
// logs in once and offers every camera of the recorder as a standard RTSP stream until Ctrl+C
// or a kick.
int runServe(const CliContext& context);

}  // namespace pocketeye
