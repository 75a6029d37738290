#include "media/decoder_log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

namespace pocketeye {

namespace {

constexpr std::size_t kMaxLoggedBytes = 64;
constexpr std::size_t kAsctimeBufferSize = 32;  // asctime_r needs at least 26

std::mutex& logLock() {
  static std::mutex lock;
  return lock;
}

std::optional<std::filesystem::path>& chosenPath() {  // guarded by logLock()
  static std::optional<std::filesystem::path> path;
  return path;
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

std::string entryText(std::string_view message, std::span<const uint8_t> data) {
  std::string entry = "[" + localTimeText() + "] ";
  entry.append(message);
  if (data.empty()) return entry;
  constexpr std::size_t kByteTextSize = 4;  // "XX " and the terminator
  for (const uint8_t byte : data.first(std::min(data.size(), kMaxLoggedBytes))) {
    char text[kByteTextSize];
    std::snprintf(text, sizeof text, "%02X ", static_cast<unsigned>(byte));
    entry += text;
  }
  entry += '\n';
  return entry;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

void setDecoderLogPath(const std::filesystem::path& path) {
  std::lock_guard lock(logLock());
  chosenPath() = path;
}

std::filesystem::path decoderLogPath() {
  std::lock_guard lock(logLock());
  return chosenPath().value_or(defaultDecoderLogPath());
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

void logDecodeError(std::string_view message, std::span<const uint8_t> data) {
  const std::string entry = entryText(message, data);
  std::lock_guard lock(logLock());
  const std::filesystem::path path = chosenPath().value_or(defaultDecoderLogPath());
  std::error_code ignored;
  std::filesystem::create_directories(path.parent_path(), ignored);
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "a+"));
  if (!file) return;
  std::fwrite(entry.data(), 1, entry.size(), file.get());
}

}  // namespace pocketeye
