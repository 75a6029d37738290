/*
 * Checks that the local zone's rules become recurring daylight and standard transitions, and that
 * these fields survive encoding into the fixed Windows byte record and back. The zone tests switch
 * the process to another zone through TZ, so their fixture saves and restores it.
 */
#include "base/time_zone_record.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace pocketeye {
namespace {

struct ZoneCase {
  const char* testName;
  const char* zone;
  // Minutes to add to local time to get UTC, so zones east of Greenwich are negative: Berlin has
  // -60.
  int32_t bias;
  int32_t daylightBias;
  // month, occurrence (5 = last), hour of the change to daylight and to standard time
  uint16_t daylightMonth, daylightWeek, daylightHour;
  uint16_t standardMonth, standardWeek, standardHour;
};

class LocalTimeZoneTest : public ::testing::TestWithParam<ZoneCase> {
 protected:
  void SetUp() override {
    const char* old = std::getenv("TZ");
    savedZone_ = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("TZ", GetParam().zone, 1);
  }
  void TearDown() override {
    if (savedZone_) {
      ::setenv("TZ", savedZone_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    // Makes the C library take up the restored zone, which it may otherwise have cached.
    tzset();
  }

 private:
  std::optional<std::string> savedZone_;
};

TEST_P(LocalTimeZoneTest, BuildsTheRecurringTransitions) {
  const ZoneCase& expected = GetParam();
  // Noon UTC on 15 June 2026; a fixed moment keeps the expected rules independent of the day the
  // test runs.
  const std::time_t midJune2026 = 1781524800;
  const TimeZoneFields fields = localTimeZoneFields(midJune2026);
  EXPECT_EQ(fields.bias, expected.bias);
  EXPECT_EQ(fields.daylightBias, expected.daylightBias);
  EXPECT_EQ(fields.daylightDate.month, expected.daylightMonth);
  EXPECT_EQ(fields.daylightDate.day, expected.daylightWeek);
  EXPECT_EQ(fields.daylightDate.hour, expected.daylightHour);
  EXPECT_EQ(fields.standardDate.month, expected.standardMonth);
  EXPECT_EQ(fields.standardDate.day, expected.standardWeek);
  EXPECT_EQ(fields.standardDate.hour, expected.standardHour);
  // Month 0 means the zone has no changes, as in the UTC row, and then the weekday has no meaning.
  if (expected.daylightMonth != 0) {
    EXPECT_EQ(fields.daylightDate.dayOfWeek, 0) << "changes happen on Sundays in these zones";
  }
}

// The hours are local time as it stands just before the change: Berlin goes to daylight time at 2
// on the last Sunday of March and back at 3 on the last Sunday of October.
INSTANTIATE_TEST_SUITE_P(
    Zones, LocalTimeZoneTest,
    ::testing::Values(ZoneCase{"Berlin", "Europe/Berlin", -60, -60, 3, 5, 2, 10, 5, 3},
                      ZoneCase{"NewYork", "America/New_York", 300, -60, 3, 2, 2, 11, 1, 2},
                      ZoneCase{"Sydney", "Australia/Sydney", -600, -60, 10, 1, 2, 4, 1, 3},
                      ZoneCase{"Utc", "UTC", 0, 0, 0, 0, 0, 0, 0, 0}),
    [](const auto& row) { return std::string(row.param.testName); });

TEST(TimeZoneRecordTest, EncodesTheWindowsLayout) {
  TimeZoneFields fields;
  fields.bias = -60;
  fields.standardName = "CET";
  fields.standardDate.month = 10;
  fields.daylightName = "CEST";
  fields.daylightBias = -60;
  const TimeZoneRecord record = encodeTimeZoneRecord(fields);
  EXPECT_EQ(record[0], 0xC4);  // -60 as little-endian 32 bits
  EXPECT_EQ(record[3], 0xFF);
  EXPECT_EQ(record[4], 'C');  // UTF-16LE name
  EXPECT_EQ(record[5], 0);
  EXPECT_EQ(record[68 + 2], 10);  // wMonth of StandardDate
  // The daylight name starts at 88 with two bytes a character, so the third letter of "CEST" is at
  // offset 4.
  EXPECT_EQ(record[88 + 4], 'S');
  // 88 plus 64 bytes of name and 16 of date gives 168, where the daylight bias starts.
  EXPECT_EQ(record[168], 0xC4);

  const TimeZoneFields decoded = decodeTimeZoneRecord(record);
  EXPECT_EQ(decoded.standardName, "CET");
  EXPECT_EQ(decoded.daylightName, "CEST");
  EXPECT_EQ(decoded.bias, -60);
  EXPECT_EQ(decoded.standardDate.month, 10);
}

TEST(TimeZoneRecordTest, LongNamesKeepRoomForTheTerminator) {
  TimeZoneFields fields;
  fields.standardName = std::string(40, 'x');
  const TimeZoneRecord record = encodeTimeZoneRecord(fields);
  // The name field holds 32 UTF-16 units, one of them the terminator, so 31 of the 40 letters
  // remain.
  EXPECT_EQ(decodeTimeZoneRecord(record).standardName, std::string(31, 'x'));
}

}  // namespace
}  // namespace pocketeye
