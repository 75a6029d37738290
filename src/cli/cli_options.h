#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "protocol/recorder_port.h"

namespace pocketeye {

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The command line of pocketeye-cli. Passwords never come from an argument: they are read
// from --password-file (its first line) or POCKETEYE_PASSWORD.
struct CliOptions {
  // Bounds what is read of a password file: a password is one line of at most 255 bytes.
  static constexpr std::size_t kMaxPasswordFileBytes = 64 * 1024;

  std::optional<std::filesystem::path> configFile;
  std::string host;
  uint16_t port = kDefaultRecorderPort;
  std::string userName;
  std::optional<std::filesystem::path> passwordFile;
  std::string command;
  std::vector<std::string> commandArguments;
  int verbosity = 0;  // levels of the log above the default: -v 1, -vv 2

  static CliOptions parse(const std::vector<std::string>& arguments);
  // Throws UsageError, naming the cause, when the file cannot be read.
  std::string password() const;

  // The command's arguments; UsageError when missing or, for an index, not a small decimal.
  const std::string& textArgument(std::size_t position, const char* what) const;
  std::size_t indexArgument(std::size_t position, const char* what) const;
};

inline constexpr const char* kCliUsage =
    "usage: pocketeye-cli [-v|-vv] [--config FILE] --host ADDRESS [--port N] [--user NAME] "
    "[--password-file FILE] COMMAND\n"
    "commands: probe | snapshot INDEX FILE | ptz INDEX WORD | presets INDEX | io |\n"
    "          io-set DEVICE PIN on|off | events [--seconds S] |\n"
    "          watch INDEX [--seconds S] [--profile NAME] [--audio FILE.wav] "
    "[--last-frame FILE.png] |\n"
    "          wall [--seconds S] [--grid MODE] [--profile NAME] [--reopen-seconds S] "
    "[--window] [--screenshot FILE.png] |\n"
    "          record INDEX --output FILE.mkv|FILE.mp4 [--seconds S] [--profile NAME] "
    "[--reopen-seconds S] |\n"
    "          serve [--listen ADDRESS:PORT] [--profile NAME] [--auth-file FILE] "
    "[--reopen-seconds S] |\n"
    "          remember [--save-password]";

}  // namespace pocketeye
