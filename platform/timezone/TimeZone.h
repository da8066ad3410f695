// The local time zone as the program reads it: biases in minutes counted as UTC minus local time
// (negative east of Greenwich) and the two yearly transitions as month, week of the month (1..5,
// 5 = the last) and weekday (0 = Sunday).
#pragma once

#include <string>

namespace qyl {

struct TransitionRule {
  int month = 0;    // 1..12; 0 when the zone has no rule
  int week = 0;     // 1..5
  int weekday = 0;  // 0 Sunday .. 6 Saturday
};

struct TimeZoneInformation {
  int Bias = 0;
  int StandardBias = 0;
  int DaylightBias = 0;
  TransitionRule StandardDate;  // daylight time ends
  TransitionRule DaylightDate;  // daylight time begins
  bool HasDaylightRule = false;
};

// The zone from $TZ when it holds a rule, else from the footer of the zone file it names, else
// from /etc/localtime; a zone that cannot be read counts as UTC without a rule.
TimeZoneInformation LocalTimeZone();

// The footer rule of a TZif file's contents (version 2 or later); empty when there is none.
std::string TzifFooter(const std::string& contents);

}  // namespace qyl
