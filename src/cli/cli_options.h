#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pocketeye {

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The command line of pocketeye-cli. Passwords never come from an argument: they are read
// from --password-file (its first line) or POCKETEYE_PASSWORD.
struct CliOptions {
  std::optional<std::filesystem::path> configFile;
  std::string host;
  uint16_t port = 5150;
  std::string userName;
  std::optional<std::filesystem::path> passwordFile;
  std::string command;
  std::vector<std::string> commandArguments;

  static CliOptions parse(const std::vector<std::string>& arguments);
  // Throws UsageError when the file cannot be read.
  std::string password() const;

  // The command's arguments; UsageError when missing or, for an index, not a small decimal.
  const std::string& textArgument(std::size_t position, const char* what) const;
  std::size_t indexArgument(std::size_t position, const char* what) const;
};

inline constexpr const char* kCliUsage =
    "usage: pocketeye-cli [--config FILE] --host ADDRESS [--port N] [--user NAME] "
    "[--password-file FILE] COMMAND\n"
    "commands: probe | snapshot INDEX FILE | ptz INDEX WORD | presets INDEX | io |\n"
    "          io-set DEVICE PIN on|off | events [--seconds S] |\n"
    "          watch INDEX [--seconds S] [--profile NAME] [--audio FILE.wav] "
    "[--last-frame FILE.png] |\n"
    "          wall [--seconds S] [--grid MODE] [--profile NAME] [--reopen-seconds S] "
    "[--window] [--screenshot FILE.png] |\n"
    "          remember [--save-password]";

}  // namespace pocketeye
