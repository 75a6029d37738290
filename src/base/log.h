#pragma once

#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace pocketeye {

// The process's diagnostic log: one line per message on stderr,
//   "<program>: <seconds since start> <level> [<tag>] <text>",
// written whole even when threads log at once. The tag names the subsystem ("net",
// "protocol", "textsession", "media", "settings", "ui", "cli"). What users must see goes to
// them by other ways (results, failure records, message boxes); the log says what happened
// on the way. It never holds a password, nor the bytes of one.
enum class LogLevel : int { kError = 0, kWarning = 1, kInfo = 2, kDebug = 3 };

inline constexpr LogLevel kDefaultLogLevel = LogLevel::kWarning;
inline constexpr const char* kLogLevelVariable = "POCKETEYE_LOG_LEVEL";

void setLogLevel(LogLevel level);
LogLevel logLevel();
bool logs(LogLevel level);
void setLogProgram(std::string_view program);

void writeLog(LogLevel level, std::string_view tag, std::string_view text);

// "error", "warning", "info", "debug", or their numbers 0 to 3; nothing for anything else.
std::optional<LogLevel> parseLogLevel(std::string_view text);

// Names the program in every line and sets the level: the one POCKETEYE_LOG_LEVEL names
// (the default without it), or the one the command line's verbosity asks for when that is
// more. A variable that names no level is said so at warning level and left aside. The
// programs call it with the count of -v options on their command lines.
void configureLog(std::string_view program, int verbosity);

namespace log_detail {

template <typename... Parts>
void write(LogLevel level, std::string_view tag, const Parts&... parts) {
  if (!logs(level)) return;
  std::ostringstream text;
  (text << ... << parts);
  writeLog(level, tag, text.str());
}

}  // namespace log_detail

// The parts are formatted only when the level is logged.
template <typename... Parts>
void logError(std::string_view tag, const Parts&... parts) {
  log_detail::write(LogLevel::kError, tag, parts...);
}
template <typename... Parts>
void logWarning(std::string_view tag, const Parts&... parts) {
  log_detail::write(LogLevel::kWarning, tag, parts...);
}
template <typename... Parts>
void logInfo(std::string_view tag, const Parts&... parts) {
  log_detail::write(LogLevel::kInfo, tag, parts...);
}
template <typename... Parts>
void logDebug(std::string_view tag, const Parts&... parts) {
  log_detail::write(LogLevel::kDebug, tag, parts...);
}

}  // namespace pocketeye
