#include "cli/cli_options.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "base/log.h"
#include "net/socket_error.h"
#include "protocol/framing.h"

namespace pocketeye {

namespace {

uint16_t parsePort(const std::string& text) {
  std::size_t consumed = 0;
  const auto number = parseDecimalInt(text, &consumed);
  if (!number || consumed != text.size() || *number < 1 || *number > 65535) {
    throw UsageError("--port needs a number from 1 to 65535, not \"" + text + "\"");
  }
  return static_cast<uint16_t>(*number);
}

UsageError unreadable(const std::filesystem::path& file, int error) {
  return UsageError("cannot read the password file " + file.string() + ": " +
                    systemErrorText(error));
}

// The file's first line, without its line end. A folder or a read error is refused rather
// than read as an empty password; a pipe (--password-file <(...)) is read to its end.
std::string firstLineOf(const std::filesystem::path& file) {
  const int handle = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (handle < 0) throw unreadable(file, errno);
  struct stat status {};
  if (::fstat(handle, &status) == 0 && S_ISDIR(status.st_mode)) {
    ::close(handle);
    throw unreadable(file, EISDIR);
  }
  std::string text(CliOptions::kMaxPasswordFileBytes, '\0');
  std::size_t length = 0;
  while (length < text.size()) {
    const ssize_t got = ::read(handle, text.data() + length, text.size() - length);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int error = errno;
      ::close(handle);
      throw unreadable(file, error);
    }
    if (got == 0) break;
    length += static_cast<std::size_t>(got);
  }
  ::close(handle);
  text.resize(length);
  std::string line = text.substr(0, text.find('\n'));
  if (line.ends_with('\r')) line.pop_back();
  return line;
}

}  // namespace

CliOptions CliOptions::parse(const std::vector<std::string>& arguments) {
  CliOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const auto nextValue = [&]() -> const std::string& {
      if (i + 1 >= arguments.size()) throw UsageError(argument + " needs a value");
      return arguments[++i];
    };
    if (const auto verbosity = verbosityOption(argument)) {
      options.verbosity += *verbosity;
    } else if (argument == "--config") {
      options.configFile = nextValue();
    } else if (argument == "--host") {
      options.host = nextValue();
    } else if (argument == "--port") {
      options.port = parsePort(nextValue());
    } else if (argument == "--user") {
      options.userName = nextValue();
    } else if (argument == "--password-file") {
      options.passwordFile = nextValue();
    } else if (argument == "--password") {
      throw UsageError(
          "passwords are not taken from the command line: use --password-file "
          "or POCKETEYE_PASSWORD");
    } else if (argument.starts_with("--")) {
      throw UsageError("unknown option " + argument);
    } else {
      // The command word; what follows belongs to the command.
      options.command = argument;
      options.commandArguments.assign(arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                      arguments.end());
      break;
    }
  }
  if (options.command.empty()) throw UsageError("no command given");
  if (options.host.empty()) throw UsageError("--host is required");
  return options;
}

std::string CliOptions::password() const {
  if (passwordFile) return firstLineOf(*passwordFile);
  const char* fromEnvironment = std::getenv("POCKETEYE_PASSWORD");
  return fromEnvironment != nullptr ? fromEnvironment : "";
}

const std::string& CliOptions::textArgument(std::size_t position, const char* what) const {
  if (position >= commandArguments.size()) throw UsageError(command + " needs " + what);
  return commandArguments[position];
}

std::size_t CliOptions::indexArgument(std::size_t position, const char* what) const {
  const std::string& text = textArgument(position, what);
  constexpr std::size_t kMaxDigits = 6;
  if (text.empty() || text.size() > kMaxDigits ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    throw UsageError(std::string(what) + " must be a number, not \"" + text + "\"");
  }
  return std::stoul(text);
}

}  // namespace pocketeye
