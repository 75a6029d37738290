#pragma once

#include <iosfwd>

#include "cli/cli_options.h"
#include "platform/settings.h"

namespace pocketeye {

// Exit statuses of pocketeye-cli.
inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitUserRefused = 3;
inline constexpr int kExitLoginFailed = 4;

// Logs in and prints what the recorder told about itself as one JSON object.
int runProbe(const CliOptions& options, const Settings& settings, std::ostream& out,
             std::ostream& err);

}  // namespace pocketeye
