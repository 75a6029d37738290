#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <string>

#include "base/local_time.h"

namespace pocketeye {

// A Windows TIME_ZONE_INFORMATION as it travels: 172 little-endian bytes.
using TimeZoneRecord = std::array<uint8_t, 172>;

// Its fields. Biases are in minutes (UTC = local time + bias); a transition date with month 0
// means there is no daylight saving time. Transition dates use the recurring form: year 0,
// day = occurrence of dayOfWeek in the month (5 = the last), hour and minute in the local time
// in force before the change.
struct TimeZoneFields {
  int32_t bias = 0;
  std::string standardName;  // at most 31 UTF-16 units are kept
  LocalTime standardDate;
  int32_t standardBias = 0;
  std::string daylightName;
  LocalTime daylightDate;
  int32_t daylightBias = 0;
};

TimeZoneRecord encodeTimeZoneRecord(const TimeZoneFields& fields);
TimeZoneFields decodeTimeZoneRecord(const TimeZoneRecord& record);

// The fields of the local time zone (TZ, else /etc/localtime) for the year that contains `when`.
TimeZoneFields localTimeZoneFields(std::time_t when);
TimeZoneRecord localTimeZoneRecord();

}  // namespace pocketeye
