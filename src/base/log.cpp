#include "base/log.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "base/mutex.h"
#include "base/mutex_lock.h"

namespace pocketeye {

namespace {

constexpr std::array<std::string_view, 4> kLevelNames = {"error", "warning", "info", "debug"};
constexpr int kLastLevel = static_cast<int>(LogLevel::kDebug);

std::atomic<int>& currentLevel() {
  static std::atomic<int> level{static_cast<int>(kDefaultLogLevel)};
  return level;
}

// The write lock also keeps two threads' lines from mixing.
struct Writer {
  Mutex lock;
  std::string programName GUARDED_BY(lock) = "pocketeye";
};

Writer& writer() {
  static Writer state;
  return state;
}

// The clock of every line starts with the first use of the log.
std::chrono::steady_clock::time_point startTime() {
  static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  return start;
}

std::string_view levelName(LogLevel level) {
  return kLevelNames[static_cast<std::size_t>(level)];
}

}  // namespace

void setLogLevel(LogLevel level) {
  currentLevel() = static_cast<int>(level);
}

LogLevel logLevel() {
  return static_cast<LogLevel>(currentLevel().load());
}

bool logs(LogLevel level) {
  return static_cast<int>(level) <= currentLevel().load();
}

void setLogProgram(std::string_view program) {
  Writer& state = writer();
  MutexLock lock(state.lock);
  state.programName = program;
}

void writeLog(LogLevel level, std::string_view tag, std::string_view text) {
  // The start is taken first: read after now(), the first line's time would be below zero.
  const std::chrono::steady_clock::time_point start = startTime();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  constexpr std::size_t kClockSize = 32;
  char clock[kClockSize];
  std::snprintf(clock, sizeof clock, "%.3f", seconds);
  Writer& state = writer();
  MutexLock lock(state.lock);
  std::string line = state.programName + ": " + clock + " " + std::string(levelName(level)) + " [" +
                     std::string(tag) + "] " + std::string(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

std::optional<LogLevel> parseLogLevel(std::string_view text) {
  for (std::size_t level = 0; level < kLevelNames.size(); ++level) {
    if (text == kLevelNames[level] || text == std::to_string(level)) {
      return static_cast<LogLevel>(level);
    }
  }
  return std::nullopt;
}

void configureLog(std::string_view program, int verbosity) {
  setLogProgram(program);
  startTime();
  LogLevel level = kDefaultLogLevel;
  const char* named = std::getenv(kLogLevelVariable);
  const std::optional<LogLevel> fromVariable =
      named != nullptr ? parseLogLevel(named) : std::nullopt;
  if (fromVariable) level = *fromVariable;
  if (verbosity > 0) {
    const int asked = std::min(static_cast<int>(kDefaultLogLevel) + verbosity, kLastLevel);
    level = static_cast<LogLevel>(std::max(static_cast<int>(level), asked));
  }
  setLogLevel(level);
  if (named != nullptr && !fromVariable) {
    logWarning("platform", kLogLevelVariable, "=\"", named,
               "\" names no level (error, warning, info, debug); it is left aside");
  }
}

}  // namespace pocketeye
