#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

namespace pocketeye {

// The command line of one of the programs, read the same way in each: -h and --help print the
// usage on stdout and end with status 0, --version prints the version, options take their value
// as "--opt value" or "--opt=value", and a usage error (an unknown option, a word too many, a
// missing or wrong value) is one line on stderr that names it, ending with status 2.
class CCommandLine {
 public:
  static constexpr int kExitUsage = 2;

  // The description heads the usage; the footer ends the usage of the program and of each of its
  // commands (CLI11 subcommands added to app()).
  CCommandLine(const std::string& program, const std::string& version,
               const std::string& description, const std::string& footer);

  CLI::App& app() { return app_; }

  // Reads the arguments into the options declared on app(). Nothing when the program goes on;
  // otherwise the usage, the version or the error has been printed and this is the exit status.
  std::optional<int> parse(int argc, const char* const* argv);

  // The command chosen (a subcommand of app()), or none.
  CLI::App* chosenCommand() const;

  // A usage error that the program finds itself: the one line, and kExitUsage.
  int usageError(const std::string& why) const;

  // A whole decimal number from min to max, as options that count (seconds, indexes) take.
  static CLI::Validator wholeNumber(int64_t max, int64_t min = 0);

 private:
  std::optional<std::string> unexpectedWords() const;

  std::string program_;
  CLI::App app_;
};

}  // namespace pocketeye
