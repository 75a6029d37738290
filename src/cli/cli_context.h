#pragma once

#include <iosfwd>

#include "cli/cli_options.h"
#include "store/settings.h"

namespace pocketeye {

// Exit statuses of pocketeye-cli.
inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitUserRefused = 3;
inline constexpr int kExitLoginFailed = 4;
inline constexpr int kExitRequestFailed = 5;
inline constexpr int kExitSessionEnded = 6;
inline constexpr int kExitStreamNotOpened = 7;
inline constexpr int kExitNoPictures = 8;
// serve could not listen on the address and port (in use, not this machine's).
inline constexpr int kExitCannotListen = 9;
// Ctrl+C or SIGTERM before the command got to its work (during the login, say), as a shell
// reports a program that SIGINT ended.
inline constexpr int kExitStopped = 130;

// What every command is run with.
struct CliContext {
  const CliOptions& options;
  const Settings& settings;
  std::ostream& out;
  std::ostream& err;
};

}  // namespace pocketeye
