#include "cli/cli_options.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "base/command_line.h"
#include "base/system_error_text.h"
#include "base/translation.h"

namespace pocketeye {

namespace {

UsageError unreadable(const std::filesystem::path& file, int error) {
  return UsageError(
      trf("cannot read the password file {0}: {1}", file.string(), systemErrorText(error)));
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

void CliOptions::declare(CLI::App& program) {
  program.add_flag("-v,--verbose", verbosity, tr("log to stderr what happens; -vv: each request"));
  program.add_option("--config", configFile, tr("settings file instead of the default one"))
      ->type_name("FILE");
  program.add_option("--host", host, tr("the recorder: host name or dotted IPv4 address"))
      ->type_name("ADDRESS");
  program.add_option("--port", port, trf("its TCP port, {0} when not given", kDefaultRecorderPort))
      ->type_name("N")
      ->check(CCommandLine::wholeNumber(kMaxPort, 1));
  program.add_option("--user", userName, tr("the user name"))->type_name("NAME");
  program
      .add_option("--password-file", passwordFile,
                  trf("password: its first line (or {0})", kPasswordVariable))
      ->type_name("FILE");
}

bool CliOptions::passwordArgument(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--") return false;
    if (argument == "--password" || argument.starts_with("--password=")) return true;
  }
  return false;
}

std::optional<std::string> CliOptions::password() const {
  if (passwordFile) return firstLineOf(*passwordFile);
  const char* fromEnvironment = std::getenv(kPasswordVariable);
  if (fromEnvironment == nullptr) return std::nullopt;
  return fromEnvironment;
}

}  // namespace pocketeye
