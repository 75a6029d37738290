#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include <CLI/CLI.hpp>

#include "protocol/recorder_port.h"

#include "base/translation.h"

namespace pocketeye {

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// In English; said through tr.
inline constexpr const char* kNoPasswordGiven = untranslated(
    "no password was given: --password-file FILE reads it from the file's first line, or set "
    "POCKETEYE_PASSWORD (empty for an account without one)");

// The options of pocketeye-cli that every command shares: the recorder and how to log in to it.
// Passwords never come from an argument: they are read from --password-file (its first line)
// or POCKETEYE_PASSWORD.
struct CliOptions {
  // Bounds what is read of a password file: a password is one line of at most 255 bytes.
  static constexpr std::size_t kMaxPasswordFileBytes = 64 * 1024;
  static constexpr const char* kPasswordVariable = "POCKETEYE_PASSWORD";
  static constexpr int64_t kMaxPort = 65535;

  std::optional<std::filesystem::path> configFile;
  std::string host;
  uint16_t port = kDefaultRecorderPort;
  std::string userName;
  std::optional<std::filesystem::path> passwordFile;
  int verbosity = 0;  // levels of the log above the default: -v 1, -vv 2

  // True when the arguments hold --password, which is refused before they are read, so that
  // what follows it is never echoed in an error.
  static bool passwordArgument(int argc, const char* const* argv);

  // Declares the options on the program's command line, which fills these fields.
  void declare(CLI::App& program);
  // The password from the file or the variable; nothing when neither was given. Throws
  // UsageError, naming the cause, when the file cannot be read.
  std::optional<std::string> password() const;
};

}  // namespace pocketeye
