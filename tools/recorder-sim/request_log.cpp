#include "request_log.h"

#include <ctime>
#include <stdexcept>

#include "base/mutex_lock.h"

namespace pocketeye::recorder_sim {

namespace {

nlohmann::ordered_json headerValue(const std::optional<std::string>& value) {
  return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

void appendValue(nlohmann::ordered_json& existing, nlohmann::ordered_json value) {
  if (!existing.is_array()) existing = nlohmann::ordered_json::array({existing});
  existing.push_back(std::move(value));
}

}  // namespace

RequestLog::RequestLog(const std::filesystem::path& file)
    : file_(file, std::ios::out | std::ios::trunc) {
  if (!file_) throw std::runtime_error(file.string() + ": cannot be written");
}

nlohmann::ordered_json RequestLog::entry(const ZaspRequest& request, Clock::time_point receivedAt,
                                         const nlohmann::ordered_json& details,
                                         std::optional<int32_t> result) {
  nlohmann::ordered_json line = {
      {"time", timeText(receivedAt)}, {"kind", "request"},
      {"method", request.method()},   {"url", request.url()},
      {"version", request.version()}, {"headers", headersObject(request)},
  };
  if (details.is_object()) line.update(details);
  line["result"] = result ? nlohmann::ordered_json(*result) : nlohmann::ordered_json(nullptr);
  return line;
}

nlohmann::ordered_json RequestLog::headersObject(const ZaspRequest& request) {
  nlohmann::ordered_json headers = nlohmann::ordered_json::object();
  for (const auto& [name, value] : request.headers()) {
    const auto found = headers.find(name);
    if (found == headers.end())
      headers[name] = headerValue(value);
    else
      appendValue(*found, headerValue(value));
  }
  return headers;
}

std::string RequestLog::timeText(Clock::time_point when) {
  const auto sinceEpoch = std::chrono::floor<std::chrono::milliseconds>(when.time_since_epoch());
  const auto seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
  const std::time_t whole = static_cast<std::time_t>(seconds.count());
  std::tm utc{};
  gmtime_r(&whole, &utc);
  char text[32];
  const std::size_t length = std::strftime(text, sizeof(text), "%Y-%m-%dT%H:%M:%S", &utc);
  char milliseconds[8];
  std::snprintf(milliseconds, sizeof(milliseconds), ".%03dZ",
                static_cast<int>((sinceEpoch - seconds).count()));
  return std::string(text, length) + milliseconds;
}

void RequestLog::write(const nlohmann::ordered_json& entry) {
  MutexLock lock(mutex_);
  if (!file_.is_open()) return;
  // Bytes that are not UTF-8 become U+FFFD rather than failing the log.
  file_ << entry.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
  file_.flush();
}

}  // namespace pocketeye::recorder_sim
