// The rows of the Ethernet module's time-zone table: each holds the offset in force during one
// period (quarter hours, UTC minus local time) and the instant that period ends (seconds since
// 1 January 1900 00:00). Transitions fall on midnights.
#pragma once

#include <cstdint>
#include <vector>

#include "datamodule/DateTime.h"
#include "timezone/TimeZone.h"

struct UtcOffsetRow {
  int offset = 0;
  uint32_t startingTime = 0;
  bool operator==(const UtcOffsetRow&) const = default;
};

// The week-th weekday (0 Sunday .. 6 Saturday) of a month; week 5 that does not exist falls back
// to the fourth. 0 when the date cannot be found.
TDateTime GetTransitionDate(int year, int month, int week, int weekday);

// The largest StartingTime: the period lasts until the field's end (2036-02-07 06:28:15).
constexpr uint32_t kUntilFieldEnd = 0xFFFFFFFF;

// Seconds from 1 January 1900 00:00 to a date and time, taken without zone conversion.
int64_t SecondsSince1900(TDateTime value);

// `count` rows starting with the period in force on `date`, for either order of the year's two
// transitions (daylight time in the middle of the year or across its turn). Transitions past
// kUntilFieldEnd are left out: the rows after the last one that fits hold the offset then in
// force with kUntilFieldEnd. Empty when the zone has no daylight rule or its transitions cannot
// be placed, and for a date before 1 January 1900, whose period may end before the field begins.
std::vector<UtcOffsetRow> UtcOffsetRows(const qyl::TimeZoneInformation& zone, TDateTime date, int count);
