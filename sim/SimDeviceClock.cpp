/*
 * Models the clock as a base time plus the engine milliseconds elapsed since that base was taken,
 * so nothing has to tick. Command either replaces the base or has ReadAnswer split the current
 * seconds into the fields the knobs select. Callers must pass the same engine clock throughout,
 * since elapsed time is an unsigned difference.
 */
#include "sim/SimDeviceClock.h"

#include <ctime>

namespace qyl::sim {
namespace {

constexpr uint64_t kSecondsPerDay = 86400;
constexpr int64_t kUnixSecondsAt2000 = 946684800;
constexpr uint8_t kRead = 0;
constexpr uint8_t kSynchronise = 135;
constexpr uint8_t kSet = 151;
constexpr uint8_t kTimeFollows = 0x01;
constexpr uint8_t kWeekdayFollows = 0x02;
constexpr uint8_t kDayFollows = 0x04;
constexpr uint8_t kBlackOut = 0x08;

}  // namespace

SimDeviceClock::SimDeviceClock(uint64_t nowMs) : baseAtMs_(nowMs) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // timegm reads the local calendar fields as if they were UTC, which gives seconds of local wall
  // time with no zone shift. A date before 2000 is held at 0 below.
  const int64_t localSeconds = static_cast<int64_t>(timegm(&local)) - kUnixSecondsAt2000;
  base_ = localSeconds > 0 ? static_cast<uint64_t>(localSeconds) : 0;
}

SimReply SimDeviceClock::Command(const Bytes& data, uint64_t nowMs) {
  if (data.size() == 1 && data[0] == kRead) return ReadAnswer(nowMs);
  if (data.size() == 7 && (data[0] == kSynchronise || data[0] == kSet)) {
    const uint64_t ofDay = data[1] | data[2] << 8 | data[3] << 16;
    const uint64_t day = data[5] | data[6] << 8;
    // The weekday is checked for range but not stored; reads derive it from the day number. Day 1
    // with 3600 seconds gives a base of 90000.
    if (ofDay >= kSecondsPerDay || data[4] > 6) return Failed();
    base_ = day * kSecondsPerDay + ofDay;
    baseAtMs_ = nowMs;
    return Accepted();
  }
  return Refused();
}

// Flags, then the fields the knobs ask for in their order: seconds of the day (3 bytes), weekday
// (Monday 0), day number (2 bytes).
SimReply SimDeviceClock::ReadAnswer(uint64_t nowMs) {
  const uint64_t seconds = SecondsSince2000(nowMs);
  const uint64_t day = seconds / kSecondsPerDay;
  const uint64_t ofDay = seconds % kSecondsPerDay;
  // With Monday as 0, day 0 gives 5, Saturday, and day 2 gives 0, Monday.
  const auto weekday = static_cast<uint8_t>((day + 5) % 7);  // 1 January 2000 was a Saturday
  const uint8_t fields = knobs_.fields & (kTimeFollows | kWeekdayFollows | kDayFollows);
  Bytes answer{static_cast<uint8_t>(fields | (knobs_.blackOutNext ? kBlackOut : 0))};
  // Cleared after the flag byte is built, so exactly one read reports it.
  knobs_.blackOutNext = false;
  if (fields & kTimeFollows) {
    answer.insert(answer.end(), {static_cast<uint8_t>(ofDay), static_cast<uint8_t>(ofDay >> 8),
                                 static_cast<uint8_t>(ofDay >> 16)});
  }
  if (fields & kWeekdayFollows) answer.push_back(weekday);
  if (fields & kDayFollows) answer.insert(answer.end(), {static_cast<uint8_t>(day), static_cast<uint8_t>(day >> 8)});
  return Accepted(answer);
}

}  // namespace qyl::sim
