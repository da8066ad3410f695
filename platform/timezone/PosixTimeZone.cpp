/*
 * Reads a rule from left to right with a cursor: zone name, offset, then optionally a daylight
 * name, its offset and two dates. RuleReader's methods advance the cursor as they match and are
 * not rewound on failure, so the parser gives up or stops reading dates after one fails. A bad
 * name or offset rejects the whole text, whereas unusable dates merely leave the zone without a
 * daylight rule.
 */
#include "timezone/PosixTimeZone.h"

#include <cctype>

namespace qyl {
namespace {

class RuleReader {
 public:
  explicit RuleReader(std::string_view text) : text_(text) {}

  bool AtEnd() const { return pos_ == text_.size(); }
  bool Take(char c) {
    if (AtEnd() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }

  // A zone name: three or more letters, or any text within < >.
  bool Name() {
    if (Take('<')) {
      const size_t end = text_.find('>', pos_);
      // The length counts the text between the brackets: "<+03>" has exactly the three characters
      // needed.
      if (end == std::string_view::npos || end - pos_ < 3) return false;
      pos_ = end + 1;
      return true;
    }
    const size_t start = pos_;
    while (!AtEnd() && std::isalpha(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    return pos_ - start >= 3;
  }

  // [+|-]hh[:mm[:ss]] in minutes (seconds dropped); positive west of Greenwich.
  std::optional<int> Offset() {
    int sign = 1;
    if (Take('-')) {
      sign = -1;
    } else {
      Take('+');
    }
    const std::optional<int> hours = Number(0, 167);
    if (!hours) return std::nullopt;
    int minutes = *hours * 60;
    if (Take(':')) {
      const std::optional<int> m = Number(0, 59);
      if (!m) return std::nullopt;
      minutes += *m;
      // Seconds are checked for range and then dropped, so "1:30:45" gives 90 minutes.
      if (Take(':') && !Number(0, 59)) return std::nullopt;
    }
    return sign * minutes;
  }

  // Looks without advancing, because the daylight offset is optional and a ',' or the end may
  // follow the name instead.
  bool AtOffset() const {
    return !AtEnd() && (std::isdigit(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '+' ||
                        text_[pos_] == '-');
  }

  // ",Mm.w.d[/time]"; empty for any other form of date.
  std::optional<TransitionRule> Date() {
    if (!Take('M')) return std::nullopt;
    TransitionRule rule;
    const std::optional<int> month = Number(1, 12);
    if (!month || !Take('.')) return std::nullopt;
    const std::optional<int> week = Number(1, 5);
    if (!week || !Take('.')) return std::nullopt;
    const std::optional<int> weekday = Number(0, 6);
    if (!weekday) return std::nullopt;
    // The time of day is read to get past it and is not kept; "M10.5.0/3" gives month 10, week 5,
    // weekday 0.
    if (Take('/') && !Offset()) return std::nullopt;
    return TransitionRule{*month, *week, *weekday};
  }

 private:
  std::optional<int> Number(int low, int high) {
    const size_t start = pos_;
    int value = 0;
    // Stopping after three digits keeps the value below 1000, so it cannot overflow; a fourth
    // digit is left for the next read and usually fails there.
    while (!AtEnd() && std::isdigit(static_cast<unsigned char>(text_[pos_])) && pos_ - start < 3) {
      value = value * 10 + (text_[pos_++] - '0');
    }
    if (pos_ == start || value < low || value > high) return std::nullopt;
    return value;
  }

  std::string_view text_;
  size_t pos_ = 0;
};

}  // namespace

std::optional<TimeZoneInformation> ParsePosixTimeZone(std::string_view rule) {
  RuleReader reader(rule);
  if (!reader.Name()) return std::nullopt;
  const std::optional<int> standard = reader.Offset();
  if (!standard) return std::nullopt;
  TimeZoneInformation zone;
  zone.Bias = *standard;
  if (reader.AtEnd()) return zone;
  if (!reader.Name()) return std::nullopt;
  // Without its own offset, daylight time is one hour ahead: for "CET-1CEST" standard is -60 and
  // daylight -120, so DaylightBias becomes -60.
  int daylight = *standard - 60;
  if (reader.AtOffset()) {
    const std::optional<int> offset = reader.Offset();
    if (!offset) return std::nullopt;
    daylight = *offset;
  }
  zone.DaylightBias = daylight - *standard;
  if (!reader.Take(',')) return zone;  // a daylight name without dates: no rule
  const std::optional<TransitionRule> begins = reader.Date();
  const bool comma = reader.Take(',');
  const std::optional<TransitionRule> ends = comma ? reader.Date() : std::nullopt;
  // Both dates and the end of the text are required together, so a half-read rule never sets one
  // transition without the other.
  if (begins && ends && reader.AtEnd()) {
    zone.DaylightDate = *begins;
    zone.StandardDate = *ends;
    zone.HasDaylightRule = true;
  }
  return zone;
}

}  // namespace qyl
