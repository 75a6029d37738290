#include "media/decoder_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <system_error>

#include "base/mutex.h"
#include "base/mutex_lock.h"

namespace pocketeye {

namespace {

constexpr std::size_t kAsctimeBufferSize = 32;  // asctime_r needs at least 26
constexpr mode_t kPrivateFileMode = 0600;
constexpr mode_t kPermissionBits = 0777;

// The log lock also keeps two threads' entries from mixing in the file.
struct LogState {
  Mutex lock;
  std::optional<std::filesystem::path> chosenPath GUARDED_BY(lock);
};

LogState& logState() {
  static LogState state;
  return state;
}

std::atomic<uint64_t>& errorCount() {
  static std::atomic<uint64_t> count{0};
  return count;
}

std::string localTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char text[kAsctimeBufferSize] = {};
  if (localtime_r(&now, &local) == nullptr || asctime_r(&local, text) == nullptr) return {};
  std::string line(text);
  if (!line.empty() && line.back() == '\n') line.pop_back();
  return line;
}

// The text with every control character, line ends included, as '?'.
std::string printable(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return result;
}

std::string entryText(std::string_view stream, std::string_view message, std::string_view error) {
  // Appended rather than "[" + time: GCC 12 at -O3 warns falsely (-Wrestrict) on a literal put
  // in front of a temporary string.
  std::string entry = "[";
  entry.append(localTimeText()).append("] ").append(printable(stream)).append(": ");
  entry.append(printable(message)).append(": ").append(printable(error)).append("\n");
  return entry;
}

int openForAppending(const std::filesystem::path& path) {
  return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, kPrivateFileMode);
}

// The log to append the entry to: made private if an earlier version left it readable for
// others, and moved aside first when the entry would take it past its bound. Only a regular
// file is changed; a device such as /dev/null is written as it is. -1 when it cannot be opened.
int openLog(const std::filesystem::path& path, std::size_t entryBytes) {
  int handle = openForAppending(path);
  if (handle < 0) return -1;
  struct stat status {};
  if (::fstat(handle, &status) != 0 || !S_ISREG(status.st_mode)) return handle;
  if ((status.st_mode & kPermissionBits) != kPrivateFileMode) ::fchmod(handle, kPrivateFileMode);
  const auto size = static_cast<std::size_t>(status.st_size);
  if (size == 0 || size + entryBytes <= kMaxDecoderLogBytes) return handle;
  ::close(handle);
  std::error_code ignored;
  std::filesystem::rename(path, previousDecoderLogPath(path), ignored);
  return openForAppending(path);
}

}  // namespace

void setDecoderLogPath(const std::filesystem::path& path) {
  LogState& state = logState();
  MutexLock lock(state.lock);
  state.chosenPath = path;
}

std::filesystem::path decoderLogPath() {
  LogState& state = logState();
  MutexLock lock(state.lock);
  return state.chosenPath.value_or(defaultDecoderLogPath());
}

std::filesystem::path defaultDecoderLogPath() {
  const char* state = std::getenv("XDG_STATE_HOME");
  std::filesystem::path folder;
  if (state != nullptr && *state == '/') {
    folder = state;
  } else {
    const char* home = std::getenv("HOME");
    folder = std::filesystem::path(home != nullptr ? home : ".") / ".local" / "state";
  }
  return folder / "pocketeye" / "decerr.log";
}

std::filesystem::path previousDecoderLogPath(const std::filesystem::path& path) {
  return path.string() + ".1";
}

void logDecodeError(std::string_view stream, std::string_view message, std::string_view error) {
  ++errorCount();
  const std::string entry = entryText(stream, message, error);
  LogState& state = logState();
  MutexLock lock(state.lock);
  const std::filesystem::path path = state.chosenPath.value_or(defaultDecoderLogPath());
  std::error_code ignored;
  std::filesystem::create_directories(path.parent_path(), ignored);
  const int handle = openLog(path, entry.size());
  if (handle < 0) return;
  [[maybe_unused]] const ssize_t written = ::write(handle, entry.data(), entry.size());
  ::close(handle);
}

uint64_t decodeErrorCount() {
  return errorCount().load();
}

}  // namespace pocketeye
