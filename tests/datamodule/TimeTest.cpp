// Time encodings of the data items and the rows of the Ethernet module's time-zone table.
#include <gtest/gtest.h>

#include "datamodule/TimeEncodings.h"
#include "datamodule/UtcOffsetTable.h"
#include "timezone/PosixTimeZone.h"

namespace {

TDateTime At(int year, int month, int day, int h = 0, int m = 0, int s = 0) {
  return EncodeDate(year, month, day) + EncodeTime(h, m, s, 0);
}

TEST(DateTime, CountsDaysFromTheEndOf1899) {
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
  EXPECT_EQ(EncodeDate(2000, 1, 1), kDayNumberZero);
  EXPECT_EQ(EncodeDate(1970, 1, 1), kUnixEpochDay);
  EXPECT_EQ(EncodeDate(2027, 2, 30), 0);
  EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 20)), 1);  // a Sunday
  EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 19)), 7);
  EXPECT_EQ(FromQDateTime(QDateTime(QDate(2027, 5, 19), QTime(19, 12, 10))), At(2027, 5, 19, 19, 12, 10));
  EXPECT_EQ(ToQDate(At(2027, 5, 19, 23, 59, 59)), QDate(2027, 5, 19));
}

TEST(DateTime, ATimeJustBeforeMidnightRoundsIntoTheNextDay) {
  // Sums of day fractions land a hair below midnight; the date goes with the rounded time.
  const TDateTime almostMidnight = EncodeDate(2024, 8, 22) - 1e-10;
  EXPECT_EQ(ToQDateTime(almostMidnight), QDateTime(QDate(2024, 8, 22), QTime(0, 0)));
  EXPECT_EQ(ToQDateTime(At(2024, 8, 21, 23, 59, 59)), QDateTime(QDate(2024, 8, 21), QTime(23, 59, 59)));
  EXPECT_EQ(ToQDateTime(At(2024, 8, 21, 12, 30) + 0.0004 / 86400), QDateTime(QDate(2024, 8, 21), QTime(12, 30)));
}

TEST(TimeEncodings, ControllerTimeAndSecondsOfTheDay) {
  EXPECT_EQ(ControllerTimeToDateTime(69130, 10000), At(2027, 5, 19, 19, 12, 10));
  EXPECT_EQ(ControllerTimeToDateTime(90000, 0), At(2000, 1, 2, 1, 0, 0));
  EXPECT_EQ(ControllerTimeToDateTime(-5, 0), At(2000, 1, 1));
  EXPECT_EQ(ControllerTimeToDateTime(3 * 86400 + 7, 1), At(2000, 1, 5, 0, 0, 7));
  EXPECT_EQ(SecondsToTime(69130), EncodeTime(19, 12, 10, 0));
  for (int seconds : {0, 1, 59, 3599, 43200, 69130, 86399}) {
    EXPECT_EQ(TimeToSeconds(EncodeDate(2027, 5, 19) + SecondsToTime(seconds)), seconds) << seconds;
  }
  EXPECT_EQ(TimeToSeconds(EncodeTime(10, 0, 0, 999)), 36000);  // milliseconds dropped
}

TEST(TimeEncodings, TimeCodes) {
  const struct {
    int ms;
    uint16_t code;
  } encode[] = {{0, 0},          {999, 0},          {999999, 999},        {1000000, 16 | 0x4000},
                {59999999, 999 | 0x4000}, {60000000, 16 | 0x8000}, {2000000000, 555 | 0x8000}, {-5000, 0}};
  for (const auto& c : encode) EXPECT_EQ(MillisecondsToTimeCode(c.ms), c.code) << c.ms;
  const struct {
    uint16_t code;
    int64_t ms;
  } decode[] = {{0x8002, 7200000},   {0x4000, 0},        {0x4001, 60000},
                {0xC002, 172800000}, {0x3005, 5000},     {0xCFFF, 4095LL * 86400000}};
  for (const auto& c : decode) EXPECT_EQ(TimeCodeToMilliseconds(c.code), c.ms) << c.code;
}

TEST(UtcOffsetTable, TransitionDates) {
  EXPECT_EQ(GetTransitionDate(2027, 3, 5, 0), EncodeDate(2027, 3, 28));   // last Sunday of March
  EXPECT_EQ(GetTransitionDate(2027, 10, 5, 0), EncodeDate(2027, 10, 31));
  EXPECT_EQ(GetTransitionDate(2027, 3, 2, 0), EncodeDate(2027, 3, 14));
  EXPECT_EQ(GetTransitionDate(2027, 11, 1, 0), EncodeDate(2027, 11, 7));
  EXPECT_EQ(GetTransitionDate(2027, 2, 5, 1), EncodeDate(2027, 2, 22));   // four Mondays: the fourth
  EXPECT_EQ(GetTransitionDate(2027, 2, 1, 1), EncodeDate(2027, 2, 1));    // the 1st is a Monday
  EXPECT_EQ(GetTransitionDate(2027, 13, 1, 0), 0);
  EXPECT_EQ(SecondsSince1900(EncodeDate(1900, 1, 1)), 0);
  EXPECT_EQ(SecondsSince1900(kUnixEpochDay), 2208988800);
  EXPECT_EQ(SecondsSince1900(EncodeDate(2036, 3, 30)), 4299436800);  // past the 4-byte field
}

struct TableCase {
  const char* tz;
  TDateTime date;
  std::vector<std::pair<int, TDateTime>> rows;  // offset, end of the period
};

TEST(UtcOffsetTable, RowsFollowThePeriodInForceForEitherOrderOfTransitions) {
  const TableCase cases[] = {
      // Northern: in daylight time, then winter, then daylight time again.
      {"CET-1CEST,M3.5.0,M10.5.0/3", EncodeDate(2027, 5, 19),
       {{-8, EncodeDate(2027, 10, 31)}, {-4, EncodeDate(2028, 3, 26)}, {-8, EncodeDate(2028, 10, 29)}}},
      // After daylight time ended: next year's rules.
      {"CET-1CEST,M3.5.0,M10.5.0/3", EncodeDate(2027, 11, 2),
       {{-4, EncodeDate(2028, 3, 26)}, {-8, EncodeDate(2028, 10, 29)}}},
      {"EST5EDT,M3.2.0,M11.1.0", EncodeDate(2027, 1, 10),
       {{20, EncodeDate(2027, 3, 14)}, {16, EncodeDate(2027, 11, 7)}}},
      // Southern: daylight time across the turn of the year.
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", EncodeDate(2027, 2, 1),
       {{-44, EncodeDate(2027, 4, 4)}, {-40, EncodeDate(2027, 10, 3)}, {-44, EncodeDate(2028, 4, 2)}}},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", EncodeDate(2027, 6, 1),
       {{-40, EncodeDate(2027, 10, 3)}, {-44, EncodeDate(2028, 4, 2)}}},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", EncodeDate(2027, 12, 25),
       {{-44, EncodeDate(2028, 4, 2)}, {-40, EncodeDate(2028, 10, 1)}}},
      // On the day daylight time begins it is in force; on the day it ends, still in force.
      {"CET-1CEST,M3.5.0,M10.5.0/3", EncodeDate(2027, 3, 28), {{-8, EncodeDate(2027, 10, 31)}}},
      {"CET-1CEST,M3.5.0,M10.5.0/3", EncodeDate(2027, 10, 31), {{-8, EncodeDate(2027, 10, 31)}}},
      {"JST-9", EncodeDate(2027, 5, 19), {}},
  };
  for (const TableCase& c : cases) {
    SCOPED_TRACE(std::string(c.tz) + " on " + ToQDate(c.date).toString(Qt::ISODate).toStdString());
    const std::optional<qyl::TimeZoneInformation> zone = qyl::ParsePosixTimeZone(c.tz);
    ASSERT_TRUE(zone);
    std::vector<UtcOffsetRow> expected;
    for (const auto& [offset, end] : c.rows)
      expected.push_back({offset, static_cast<uint32_t>(SecondsSince1900(end))});
    EXPECT_EQ(UtcOffsetRows(*zone, c.date, static_cast<int>(c.rows.size())), expected);
  }
}

TEST(UtcOffsetTable, RowsPastTheFieldsEndHoldTheOffsetInForceUntilItsEnd) {
  const struct {
    const char* tz;
    TDateTime date;
    int count;
    int lastFitting;                // index of the last row that ends on a transition
    UtcOffsetRow lastFittingRow;
    int offsetUntilTheEnd;          // every later row: this offset until the field's end
  } cases[] = {
      {"CET-1CEST,M3.5.0,M10.5.0/3", EncodeDate(2028, 6, 1), 16, 14, {-8, 4286131200u}, -4},  // 2035-10-28
      {"EST5EDT,M3.2.0,M11.1.0", EncodeDate(2027, 1, 1), 24, 17, {16, 4286736000u}, 20},      // 2035-11-04
      {"CET-1CEST,M3.5.0,M10.5.0/3", EncodeDate(2036, 6, 1), 4, -1, {}, -8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tz) + " on " + ToQDate(c.date).toString(Qt::ISODate).toStdString());
    const std::vector<UtcOffsetRow> rows = UtcOffsetRows(*qyl::ParsePosixTimeZone(c.tz), c.date, c.count);
    ASSERT_EQ(static_cast<int>(rows.size()), c.count);
    for (int i = 1; i <= c.lastFitting; ++i) EXPECT_LT(rows[i - 1].startingTime, rows[i].startingTime) << i;
    if (c.lastFitting >= 0) {
      EXPECT_EQ(rows[c.lastFitting], c.lastFittingRow);
    }
    for (int i = c.lastFitting + 1; i < c.count; ++i)
      EXPECT_EQ(rows[i], (UtcOffsetRow{c.offsetUntilTheEnd, kUntilFieldEnd})) << i;
  }
}

// The rows count seconds from 1 January 1900 in 4 bytes. A date before that day is refused, for a
// period in force then would end before the field begins; from the field's end on, every row holds
// the offset in force until that end.
TEST(UtcOffsetTable, DatesAtTheEdgesOfTheField) {
  const std::optional<qyl::TimeZoneInformation> zone = qyl::ParsePosixTimeZone("CET-1CEST,M3.5.0,M10.5.0/3");
  ASSERT_TRUE(zone);
  const auto endingOn = [](int offset, int year, int month, int day) {
    return UtcOffsetRow{offset, static_cast<uint32_t>(SecondsSince1900(EncodeDate(year, month, day)))};
  };
  const UtcOffsetRow winterUntilTheEnd{-4, kUntilFieldEnd};
  const struct {
    TDateTime date;
    std::vector<UtcOffsetRow> rows;
  } cases[] = {
      {EncodeDate(1899, 6, 1), {}},  // daylight time, which ended before the field begins
      {EncodeDate(1899, 12, 31), {}},
      {EncodeDate(1900, 1, 1), {endingOn(-4, 1900, 3, 25), endingOn(-8, 1900, 10, 28), endingOn(-4, 1901, 3, 31)}},
      {EncodeDate(2036, 2, 7), {winterUntilTheEnd, winterUntilTheEnd, winterUntilTheEnd}},  // the field ends this day
      {EncodeDate(2036, 2, 8), {winterUntilTheEnd, winterUntilTheEnd, winterUntilTheEnd}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToQDate(c.date).toString(Qt::ISODate).toStdString());
    EXPECT_EQ(UtcOffsetRows(*zone, c.date, 3), c.rows);
  }
}

}  // namespace
