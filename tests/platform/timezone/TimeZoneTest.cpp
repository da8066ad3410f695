// The local zone from a POSIX rule, from $TZ and from a zone file's footer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/platform/timezone/TzSetting.h"
#include "timezone/PosixTimeZone.h"

namespace qyl {
namespace {

// A POSIX rule and the zone expected from it. Biases are minutes to add to local time to reach
// UTC, so zones east of Greenwich are negative. The daylight bias is the further change in summer:
// LHDT-11 against LHST-10:30 gives -660 + 630 = -30.
struct ZoneCase {
  const char* rule;
  int bias;
  int daylightBias;
  bool hasRule;
  TransitionRule daylightDate;
  TransitionRule standardDate;
};

// Compares month, week and weekday of each change but not its hour, so the "/3" in a rule is
// parsed without its value being checked.
void ExpectZone(const TimeZoneInformation& zone, const ZoneCase& c) {
  SCOPED_TRACE(c.rule);
  EXPECT_EQ(zone.Bias, c.bias);
  EXPECT_EQ(zone.StandardBias, 0);
  EXPECT_EQ(zone.DaylightBias, c.daylightBias);
  EXPECT_EQ(zone.HasDaylightRule, c.hasRule);
  EXPECT_EQ(zone.DaylightDate.month, c.daylightDate.month);
  EXPECT_EQ(zone.DaylightDate.week, c.daylightDate.week);
  EXPECT_EQ(zone.DaylightDate.weekday, c.daylightDate.weekday);
  EXPECT_EQ(zone.StandardDate.month, c.standardDate.month);
  EXPECT_EQ(zone.StandardDate.week, c.standardDate.week);
  EXPECT_EQ(zone.StandardDate.weekday, c.standardDate.weekday);
}

const ZoneCase kZones[] = {
    {"CET-1CEST,M3.5.0,M10.5.0/3", -60, -60, true, {3, 5, 0}, {10, 5, 0}},
    {"EST5EDT,M3.2.0,M11.1.0", 300, -60, true, {3, 2, 0}, {11, 1, 0}},
    {"AEST-10AEDT,M10.1.0,M4.1.0/3", -600, -60, true, {10, 1, 0}, {4, 1, 0}},
    {"JST-9", -540, 0, false, {}, {}},
    {"<+0330>-3:30", -210, 0, false, {}, {}},
    {"LHST-10:30LHDT-11,M10.1.0,M4.1.0", -630, -30, true, {10, 1, 0}, {4, 1, 0}},
    {"EST5EDT,J60,J300", 300, -60, false, {}, {}},  // Julian days: no rule
    {"EST5EDT", 300, -60, false, {}, {}},            // daylight name without dates: no rule
};

TEST(PosixTimeZone, MapsMonthWeekDayRulesOntoTheZoneInformation) {
  for (const ZoneCase& c : kZones) {
    const std::optional<TimeZoneInformation> zone = ParsePosixTimeZone(c.rule);
    ASSERT_TRUE(zone) << c.rule;
    ExpectZone(*zone, c);
  }
  // Either outcome will do for these, no zone at all or one without daylight rule; the last has a
  // month of 13.
  for (const char* notARule : {"", "Europe/Rome", ":Europe/Rome", "UTC", "AB-1", "CET-1CEST,M13.1.0,M10.5.0"}) {
    const std::optional<TimeZoneInformation> zone = ParsePosixTimeZone(notARule);
    EXPECT_TRUE(!zone || !zone->HasDaylightRule) << notARule;
  }
}

TEST(LocalTimeZone, TakesTheRuleInTzOrTheFooterOfTheZoneFileItNames) {
  {
    TzSetting tz(kZones[0].rule);
    ExpectZone(LocalTimeZone(), kZones[0]);
  }
  const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "qyl-zone.tzif";
  {
    std::ofstream out(file, std::ios::binary);
    // 5 + 39 bytes make the 44-byte TZif header, with all counts zero. The rule stands between the
    // last two newlines, where the footer is looked for. It differs from the rule set above, so
    // the result shows which source was read.
    out << std::string("TZif2") + std::string(39, '\0') + "body\n" + kZones[2].rule + "\n";
  }
  {
    TzSetting tz(":" + file.string());
    ExpectZone(LocalTimeZone(), kZones[2]);
  }
  {
    TzSetting tz("../../etc/passwd");
    EXPECT_FALSE(LocalTimeZone().HasDaylightRule);
  }
  std::filesystem::remove(file);
}

TEST(LocalTimeZone, FooterOnlyFromAVersionTwoFileEndingInANewline) {
  EXPECT_EQ(TzifFooter(std::string("TZif2xx\nCET-1CEST,M3.5.0,M10.5.0/3\n")), "CET-1CEST,M3.5.0,M10.5.0/3");
  // The explicit length of 14 keeps the zero byte, the version mark, from ending the string early.
  EXPECT_EQ(TzifFooter(std::string("TZif\0xx\nCET-1\n", 14)), "");  // version 1 has no footer
  EXPECT_EQ(TzifFooter("TZif2xx\nCET-1"), "");
  EXPECT_EQ(TzifFooter("TZif2\n\n"), "");
  EXPECT_EQ(TzifFooter("JUNK"), "");
}

}  // namespace
}  // namespace qyl
