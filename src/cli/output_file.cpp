#include "cli/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ostream>
#include <string_view>

#include "base/system_error_text.h"
#include "base/translation.h"
#include "store/atomic_file.h"

namespace pocketeye {

namespace {

constexpr mode_t kNewFileMode = 0666;  // as the umask allows

}  // namespace

std::optional<std::string> whyNotWritable(const std::filesystem::path& file) {
  const int made = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
  if (made >= 0) {
    ::close(made);
    ::unlink(file.c_str());
    return std::nullopt;
  }
  if (errno != EEXIST) return systemErrorText(errno);
  // Not truncated: what it holds stays until the command writes it.
  const int existing = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (existing < 0) return errno == ENXIO ? std::nullopt : std::optional(systemErrorText(errno));
  ::close(existing);
  return std::nullopt;
}

bool checkOutputFile(const std::filesystem::path& file, std::ostream& err) {
  const std::optional<std::string> why = whyNotWritable(file);
  if (why) err << "pocketeye-cli: " << trf("cannot write {0}: {1}", file.string(), *why) << "\n";
  return !why;
}

std::optional<std::string> writeWholeFile(const std::filesystem::path& file,
                                          std::span<const uint8_t> bytes) {
  CAtomicFile atomic(file);
  if (atomic.write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())) &&
      atomic.commit()) {
    return std::nullopt;
  }
  return atomic.errorText();
}

std::optional<std::string> writeWith(const std::function<bool()>& writer) {
  errno = 0;
  if (writer()) return std::nullopt;
  return errno != 0 ? systemErrorText(errno) : tr("it could not be written");
}

}  // namespace pocketeye
