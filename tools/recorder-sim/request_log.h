#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "base/mutex.h"
#include "zasp_request.h"

namespace pocketeye::recorder_sim {

// Every request the recorder received, and every message of the pushed-text channels, as JSON
// lines: one object each, flushed per line, so that a test reading the file sees each request
// as soon as its answer has gone out. Connections run on their own threads; writes are
// serialised.
class RequestLog {
 public:
  using Clock = std::chrono::system_clock;

  // A log that keeps nothing.
  RequestLog() = default;
  // Starts the file afresh; throws std::runtime_error when it cannot be written.
  explicit RequestLog(const std::filesystem::path& file);

  // time, kind "request", method, url, version, headers, then the details (request-specific
  // fields), then result: the status answered, null when the request went unanswered.
  static nlohmann::ordered_json entry(const ZaspRequest& request, Clock::time_point receivedAt,
                                      const nlohmann::ordered_json& details,
                                      std::optional<int32_t> result);
  // Names map to values in the order received; a name that occurs more than once maps to the
  // list of its values. A line without a colon maps to null.
  static nlohmann::ordered_json headersObject(const ZaspRequest& request);
  // ISO 8601 in UTC with milliseconds: 2024-03-01T09:05:07.042Z.
  static std::string timeText(Clock::time_point when);

  void write(const nlohmann::ordered_json& entry);

 private:
  Mutex mutex_;
  std::ofstream file_ GUARDED_BY(mutex_);  // closed when nothing is kept
};

}  // namespace pocketeye::recorder_sim
