#include "base/local_time.h"

#include <chrono>

namespace pocketeye {

LocalTime localTimeAt(std::time_t when, uint16_t milliseconds) {
  std::tm fields{};
  localtime_r(&when, &fields);
  LocalTime result;
  result.year = static_cast<uint16_t>(fields.tm_year + 1900);
  result.month = static_cast<uint16_t>(fields.tm_mon + 1);
  result.dayOfWeek = static_cast<uint16_t>(fields.tm_wday);
  result.day = static_cast<uint16_t>(fields.tm_mday);
  result.hour = static_cast<uint16_t>(fields.tm_hour);
  result.minute = static_cast<uint16_t>(fields.tm_min);
  result.second = static_cast<uint16_t>(fields.tm_sec);
  result.milliseconds = milliseconds;
  return result;
}

LocalTime localTimeNow() {
  const auto now = std::chrono::system_clock::now();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
  return localTimeAt(std::chrono::system_clock::to_time_t(now),
                     static_cast<uint16_t>(ms.count() % 1000));
}

}  // namespace pocketeye
