/*
 * Turns a status byte and the optional fields it announces into a reading, checking the whole
 * length once so that the indexing after it stays within the answer.
 */
#include "forms/programs/TimeServerAnswer.h"

namespace qyl::programs {
namespace {

constexpr uint8_t kTimeFollows = 0x01;
constexpr uint8_t kUnusedFollows = 0x02;
constexpr uint8_t kDayFollows = 0x04;
constexpr uint8_t kRunning = 0x08;
constexpr int kSecondsPerDay = 86400;

}  // namespace

std::optional<TimeServerReading> ReadTimeServerAnswer(std::span<const uint8_t> answer) {
  if (answer.empty()) return std::nullopt;
  const uint8_t status = answer[0];
  // Status 0x05 needs 1 + 3 + 2 = 6 bytes; a longer answer passes and its tail is ignored.
  const size_t needed = 1 + (status & kTimeFollows ? 3 : 0) + (status & kUnusedFollows ? 1 : 0) +
                        (status & kDayFollows ? 2 : 0);
  if (answer.size() < needed) return std::nullopt;
  TimeServerReading reading;
  reading.running = status & kRunning;
  size_t at = 1;
  if (status & kTimeFollows) {
    reading.secondsOfDay = answer[at] | answer[at + 1] << 8 | answer[at + 2] << 16;
    // 86399 is the last value accepted, though three bytes can hold far more.
    if (*reading.secondsOfDay >= kSecondsPerDay) return std::nullopt;
    at += 3;
  }
  if (status & kUnusedFollows) ++at;
  if (status & kDayFollows) reading.day = answer[at] | answer[at + 1] << 8;
  return reading;
}

}  // namespace qyl::programs
