#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/cli_context.h"

namespace pocketeye {

// A command of pocketeye-cli, in a file of its own: it adds its subcommand with its words and
// options to the program's command line, which fills the command's fields, and then runs with
// the options every command shares. main.cpp lists the commands.
class CliCommand {
 public:
  virtual ~CliCommand() = default;

  // The subcommand it added to the program.
  virtual CLI::App* addTo(CLI::App& program) = 0;
  // The exit status.
  virtual int run(const CliContext& context) = 0;
};

// The largest count a command takes: camera and device indexes, pins, seconds.
inline constexpr int64_t kMaxCount = 999999;

// The word INDEX: a camera counted from 0 in the order probe lists them.
CLI::Option* addCameraIndex(CLI::App& command, std::size_t& index);
// --seconds S, how long to play.
CLI::Option* addSeconds(CLI::App& command, int64_t& seconds, int64_t byDefault);
// --profile NAME, the stream profile; without it the client's own "Minimum".
CLI::Option* addProfile(CLI::App& command, std::optional<std::string>& profile);
// --reopen-seconds R, how long after its loss a carried stream (record, serve) opens again.
CLI::Option* addReopenSeconds(CLI::App& command, int64_t& seconds, int64_t byDefault);

}  // namespace pocketeye
