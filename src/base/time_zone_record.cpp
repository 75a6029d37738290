/*
 * Converts time zone fields to and from a fixed 172-byte record, and derives those fields from the
 * system's zone rules. localTimeZoneFields samples the C library through zoneStateAt, lets
 * nextTransition search the year for daylight changes, and turns each into a recurring date.
 * encodeTimeZoneRecord and decodeTimeZoneRecord must use the same offsets and field order, since
 * the record carries no tags or lengths.
 */
#include "base/time_zone_record.h"

#include <cstring>
#include <optional>

#include "base/little_endian.h"
#include "base/utf8.h"

namespace pocketeye {

namespace {

constexpr std::size_t kNameUnits = 32;
constexpr std::size_t kStandardNameOffset = 4;
// Each offset is the previous one plus its field's size: a name takes 64 bytes (4 + 64 = 68), a
// date 16 (68 + 16 = 84) and a bias 4 (84 + 4 = 88). The last bias ends at 168 + 4 = 172, the
// record's size.
constexpr std::size_t kStandardDateOffset = 68;
constexpr std::size_t kStandardBiasOffset = 84;
constexpr std::size_t kDaylightNameOffset = 88;
constexpr std::size_t kDaylightDateOffset = 152;
constexpr std::size_t kDaylightBiasOffset = 168;

// Biases are signed; they travel as their 32-bit two's complement.
void putSigned32(TimeZoneRecord& record, std::size_t offset, int32_t value) {
  putLittleEndian32(record, offset, static_cast<uint32_t>(value));
}

int32_t signed32(const TimeZoneRecord& record, std::size_t offset) {
  return static_cast<int32_t>(littleEndian32(record, offset));
}

// UTF-16LE, at most 31 units and a terminator; characters outside the basic plane become '?'.
void putName(TimeZoneRecord& record, std::size_t offset, const std::string& name) {
  std::size_t unit = 0;
  for (const char32_t codePoint : decodeUtf8(name)) {
    // The last unit is never written; it stays zero from the record's initialisation and ends the
    // name.
    if (unit + 1 >= kNameUnits) break;
    putLittleEndian16(record, offset + 2 * unit++,
                      codePoint > 0xFFFF ? u'?' : static_cast<uint16_t>(codePoint));
  }
}

std::string getName(const TimeZoneRecord& record, std::size_t offset) {
  std::string name;
  // The bound keeps a name without a terminator inside its 64 bytes. Units are converted singly,
  // so each half of a surrogate pair becomes kReplacementCharacter.
  for (std::size_t unit = 0; unit < kNameUnits; ++unit) {
    const uint16_t value = littleEndian16(record, offset + 2 * unit);
    if (value == 0) break;
    appendUtf8(name, value);
  }
  return name;
}

void putDate(TimeZoneRecord& record, std::size_t offset, const LocalTime& date) {
  // The record's order has dayOfWeek between month and day; getDate lists its fields the same way.
  const uint16_t fields[] = {date.year, date.month,  date.dayOfWeek, date.day,
                             date.hour, date.minute, date.second,    date.milliseconds};
  for (std::size_t i = 0; i < 8; ++i)
    putLittleEndian16(record, offset + 2 * i, fields[i]);
}

LocalTime getDate(const TimeZoneRecord& record, std::size_t offset) {
  LocalTime date;
  uint16_t* fields[] = {&date.year, &date.month,  &date.dayOfWeek, &date.day,
                        &date.hour, &date.minute, &date.second,    &date.milliseconds};
  for (std::size_t i = 0; i < 8; ++i)
    *fields[i] = littleEndian16(record, offset + 2 * i);
  return date;
}

struct ZoneState {
  bool daylight;
  long offsetSeconds;  // east of UTC
  std::string name;
};

ZoneState zoneStateAt(std::time_t when) {
  std::tm fields{};
  localtime_r(&when, &fields);
  return {fields.tm_isdst > 0, fields.tm_gmtoff, fields.tm_zone != nullptr ? fields.tm_zone : ""};
}

// The first second at which the zone state differs from the one at `from`, found by stepping
// an hour at a time and then halving the interval; nothing within the span.
std::optional<std::time_t> nextTransition(std::time_t from, std::time_t until) {
  // Only the daylight flag is compared; a change of offset or name alone is stepped over.
  const bool daylight = zoneStateAt(from).daylight;
  for (std::time_t low = from; low < until; low += 3600) {
    std::time_t high = low + 3600;
    if (zoneStateAt(high).daylight == daylight) continue;
    // low keeps the old flag and high has the new one, so when they are one second apart high is
    // the first second after the change. An hour takes at most 12 halvings.
    while (high - low > 1) {
      const std::time_t middle = low + (high - low) / 2;
      (zoneStateAt(middle).daylight == daylight ? low : high) = middle;
    }
    return high;
  }
  return std::nullopt;
}

// month runs from 1 to 12. Century years are leap only when divisible by 400: 2000 was, 1900 was
// not.
int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// The recurring form of a transition, in the wall-clock time in force just before it.
LocalTime recurringDate(std::time_t transition, long offsetBefore) {
  // Adding the old offset and reading the sum as UTC gives the local clock before the change:
  // 01:00 UTC at offset 3600 gives 02:00.
  const std::time_t wallClock = transition + offsetBefore;
  std::tm fields{};
  gmtime_r(&wallClock, &fields);
  LocalTime date;
  date.month = static_cast<uint16_t>(fields.tm_mon + 1);
  date.dayOfWeek = static_cast<uint16_t>(fields.tm_wday);
  // A day with no same weekday after it in the month counts as the last: 25 March gives 32 > 31,
  // so 5. 8 March gives 15, not above 31, so (8 - 1) / 7 + 1 = 2, the second.
  const bool last = fields.tm_mday + 7 > daysInMonth(fields.tm_year + 1900, fields.tm_mon + 1);
  date.day = static_cast<uint16_t>(last ? 5 : (fields.tm_mday - 1) / 7 + 1);
  date.hour = static_cast<uint16_t>(fields.tm_hour);
  date.minute = static_cast<uint16_t>(fields.tm_min);
  return date;
}

}  // namespace

TimeZoneRecord encodeTimeZoneRecord(const TimeZoneFields& fields) {
  TimeZoneRecord record{};
  putSigned32(record, 0, fields.bias);
  putName(record, kStandardNameOffset, fields.standardName);
  putDate(record, kStandardDateOffset, fields.standardDate);
  putSigned32(record, kStandardBiasOffset, fields.standardBias);
  putName(record, kDaylightNameOffset, fields.daylightName);
  putDate(record, kDaylightDateOffset, fields.daylightDate);
  putSigned32(record, kDaylightBiasOffset, fields.daylightBias);
  return record;
}

TimeZoneFields decodeTimeZoneRecord(const TimeZoneRecord& record) {
  TimeZoneFields fields;
  fields.bias = signed32(record, 0);
  fields.standardName = getName(record, kStandardNameOffset);
  fields.standardDate = getDate(record, kStandardDateOffset);
  fields.standardBias = signed32(record, kStandardBiasOffset);
  fields.daylightName = getName(record, kDaylightNameOffset);
  fields.daylightDate = getDate(record, kDaylightDateOffset);
  fields.daylightBias = signed32(record, kDaylightBiasOffset);
  return fields;
}

TimeZoneFields localTimeZoneFields(std::time_t when) {
  // localtime_r need not read TZ itself, so this must come before the first zoneStateAt.
  tzset();
  std::tm fields{};
  localtime_r(&when, &fields);
  std::tm january{};
  january.tm_mday = 1;
  january.tm_year = fields.tm_year;
  // From the earliest local midnight of 1 January to well past the last.
  const std::time_t yearStart = timegm(&january) - 14 * 3600;
  // The span ends 14 hours after a leap year's end in UTC, and 38 after a common year's.
  const std::time_t yearEnd = yearStart + 366 * 24 * 3600 + 28 * 3600;

  // The opening state fills one slot at once, so a zone without any change still has a name and an
  // offset.
  const ZoneState initial = zoneStateAt(yearStart);
  std::optional<ZoneState> standard;
  std::optional<ZoneState> daylight;
  (initial.daylight ? daylight : standard) = initial;
  TimeZoneFields result;
  std::time_t from = yearStart;
  while (const std::optional<std::time_t> transition = nextTransition(from, yearEnd)) {
    // The transition is the first second of the new state, so the second before it still has the
    // old offset, which recurringDate needs.
    const ZoneState before = zoneStateAt(*transition - 1);
    const ZoneState after = zoneStateAt(*transition);
    (after.daylight ? result.daylightDate : result.standardDate) =
        recurringDate(*transition, before.offsetSeconds);
    (after.daylight ? daylight : standard) = after;
    // The next search starts in the new state and can only find a later second, so the loop ends.
    from = *transition;
  }
  if (!standard) standard = daylight;  // a zone in daylight time all year
  // The bias has the opposite sign to the offset: 3600 seconds east gives -60. With daylight time
  // at 7200, daylightBias is -(7200 - 3600) / 60 = -60 on top of it.
  result.bias = static_cast<int32_t>(-standard->offsetSeconds / 60);
  result.standardName = standard->name;
  result.daylightName = daylight ? daylight->name : standard->name;
  // A year with a change in one direction only has no recurring pair, so both dates are cleared
  // and daylightBias stays 0.
  if (daylight && result.standardDate.month != 0 && result.daylightDate.month != 0) {
    result.daylightBias =
        static_cast<int32_t>(-(daylight->offsetSeconds - standard->offsetSeconds) / 60);
  } else {
    result.standardDate = {};
    result.daylightDate = {};
  }
  return result;
}

TimeZoneRecord localTimeZoneRecord() {
  return encodeTimeZoneRecord(localTimeZoneFields(std::time(nullptr)));
}

}  // namespace pocketeye
