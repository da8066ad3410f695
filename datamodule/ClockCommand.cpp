/*
 * Converts between the bytes of the clock command and TDateTime. The decoder keeps a running
 * offset, because a field's position depends on which flagged fields come before it, while the
 * encoder fills a fixed layout. Neither keeps any state.
 */
#include "datamodule/ClockCommand.h"

#include <cmath>

#include "datamodule/TimeEncodings.h"

namespace {

constexpr uint8_t kTimeFollows = 0x01;
constexpr uint8_t kWeekdayFollows = 0x02;
constexpr uint8_t kDayFollows = 0x04;
constexpr uint8_t kSynchronise = 135;
constexpr uint8_t kSet = 151;
constexpr int kSunday = 1;  // DayOfWeek: 1 Sunday .. 7 Saturday

}  // namespace

std::optional<TDateTime> DecodeClockAnswer(std::span<const uint8_t> answer, TDateTime clock) {
  if (answer.empty()) return std::nullopt;
  const uint8_t flags = answer[0];
  const size_t needed = 1 + (flags & kTimeFollows ? 3 : 0) + (flags & kWeekdayFollows ? 1 : 0) +
                        (flags & kDayFollows ? 2 : 0);
  if (answer.size() < needed) return std::nullopt;
  size_t at = 1;
  if (flags & kTimeFollows) {
    const int seconds = answer[at] | answer[at + 1] << 8 | answer[at + 2] << 16;
    // Three bytes can hold up to 16777215, more seconds than a day has, so larger values are
    // refused.
    if (seconds >= kSecondsPerDay) return std::nullopt;
    clock = WholeDays(clock) + SecondsToTime(seconds);
    at += 3;
  }
  if (flags & kWeekdayFollows) ++at;  // the date says it
  if (flags & kDayFollows) {
    const int day = answer[at] | answer[at + 1] << 8;
    clock = std::trunc(kDayNumberZero + day + 0.5) + TimeOfDay(clock);
  }
  return clock;
}

std::array<uint8_t, 7> EncodeClockWrite(TDateTime clock, bool set) {
  const int seconds = TimeToSeconds(clock);
  const int weekday = DayOfWeek(clock);
  const auto day = static_cast<int>(std::trunc(WholeDays(clock) - kDayNumberZero + 0.5));
  // DayOfWeek counts from Sunday 1 and the command from Monday 0, so Monday 2 becomes 0, Saturday
  // 7 becomes 5 and Sunday becomes 6.
  return {set ? kSet : kSynchronise,
          static_cast<uint8_t>(seconds),
          static_cast<uint8_t>(seconds >> 8),
          static_cast<uint8_t>(seconds >> 16),
          static_cast<uint8_t>(weekday == kSunday ? 6 : weekday - 2),
          static_cast<uint8_t>(day),
          static_cast<uint8_t>(day >> 8)};
}
