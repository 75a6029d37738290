/*
 * Turns the --listen and --auth-file texts into a checked ServeOptions, or throws a UsageError
 * that says what is wrong. The address and port are parsed first, then the auth file is read, and
 * last comes the rule that ties them together: an address beyond loopback needs a user. That order
 * matters, since the last check looks at the user the file supplied.
 */
#include "cli/serve_options.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/system_error_text.h"
#include "base/translation.h"
#include "cli/cli_options.h"
#include "protocol/framing.h"

namespace pocketeye {

namespace {

constexpr uint32_t kLoopbackNet = 0x7F000000;
constexpr uint32_t kLoopbackMask = 0xFF000000;
// Any group or other permission bit refuses the file: mode 0640 leaves 0040 under this mask, mode
// 0600 leaves 0.
constexpr mode_t kOthersBits = S_IRWXG | S_IRWXO;
constexpr std::size_t kMaxAuthFileBytes = 4096;

UsageError authFileError(const std::string& file, const std::string& why) {
  return UsageError(trf("the auth file {0} {1}", file, why));
}

// The checks use fstat on the open handle, so they apply to the very file that is read, even if
// the path is replaced meanwhile. Each way out after the open closes the handle first.
std::string readOwnersOnlyFile(const std::string& file) {
  const int handle = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (handle < 0) throw authFileError(file, trf("cannot be read: {0}", systemErrorText(errno)));
  struct stat status {};
  if (::fstat(handle, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(handle);
    throw authFileError(file, tr("is not a file"));
  }
  if ((status.st_mode & kOthersBits) != 0) {
    ::close(handle);
    throw authFileError(file,
                        tr("may be read by others: make it readable by you only (chmod 600)"));
  }
  std::string text(kMaxAuthFileBytes, '\0');
  const ssize_t got = ::read(handle, text.data(), text.size());
  // Saved before close, which may overwrite errno.
  const int error = errno;
  ::close(handle);
  if (got < 0) throw authFileError(file, trf("cannot be read: {0}", systemErrorText(error)));
  text.resize(static_cast<std::size_t>(got));
  return text;
}

void readAuthFile(const std::string& file, ServeOptions& into) {
  const std::string text = readOwnersOnlyFile(file);
  std::string line = text.substr(0, text.find('\n'));
  if (line.ends_with('\r')) line.pop_back();
  // The first colon splits the line, so a password may contain colons: "ann:a:b" gives user "ann"
  // and password "a:b". An empty user, an empty password or an empty file is refused.
  const std::size_t colon = line.find(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == line.size()) {
    throw authFileError(file, tr("must hold USER:PASSWORD on its first line"));
  }
  into.user = line.substr(0, colon);
  into.password = line.substr(colon + 1);
}

}  // namespace

bool ServeOptions::isLoopback(const std::string& address) {
  in_addr parsed{};
  if (inet_pton(AF_INET, address.c_str(), &parsed) != 1) return false;
  return (ntohl(parsed.s_addr) & kLoopbackMask) == kLoopbackNet;
}

ServeOptions ServeOptions::from(const std::string& listen,
                                const std::optional<std::string>& authFile) {
  ServeOptions serve;
  const std::size_t colon = listen.rfind(':');
  in_addr parsed{};
  const std::string address = listen.substr(0, colon);
  std::size_t consumed = 0;
  const std::string portText = colon == std::string::npos ? "" : listen.substr(colon + 1);
  const auto port = parseDecimalInt(portText, &consumed);
  // Without a colon the address is the whole text, so that case is tested by itself. Comparing the
  // consumed count refuses a port with text left over after the number.
  if (colon == std::string::npos || inet_pton(AF_INET, address.c_str(), &parsed) != 1 || !port ||
      consumed != portText.size() || *port < 0 || *port > 65535) {
    throw UsageError(
        trf("--listen needs ADDRESS:PORT, a dotted IPv4 address and a port from 0 to 65535, not "
            "\"{0}\"",
            listen));
  }
  serve.address = address;
  serve.port = static_cast<uint16_t>(*port);
  if (authFile) readAuthFile(*authFile, serve);
  if (!isLoopback(serve.address) && !serve.user) {
    throw UsageError(
        trf("serving on {0} without --auth-file would let anyone who reaches it watch every "
            "camera: give --auth-file FILE (USER:PASSWORD, mode 600)",
            serve.address));
  }
  return serve;
}

}  // namespace pocketeye
