#pragma once

#include <cstdint>
#include <ctime>

namespace pocketeye {

// The fields of a Win32 SYSTEMTIME, in local time.
struct LocalTime {
  uint16_t year = 0;
  uint16_t month = 0;      // 1 to 12
  uint16_t dayOfWeek = 0;  // 0 Sunday to 6 Saturday
  uint16_t day = 0;        // 1 to 31
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  uint16_t milliseconds = 0;
};

LocalTime localTimeNow();
LocalTime localTimeAt(std::time_t when, uint16_t milliseconds = 0);

}  // namespace pocketeye
