/*
 * Turns what the user enters for a sensor program into the values its row stores, refusing a time
 * that is too long but limiting a duration.
 */
#include "forms/devices/SensorPrograms.h"

#include <QTime>
#include <algorithm>
#include <cmath>

#include "datamodule/TimeEncodings.h"

namespace qyl::devices {

std::optional<uint16_t> MaxActivationCode(const QTime& time, uint16_t stored) {
  if (time.hour() >= kMaxActivationHours) return std::nullopt;
  const int milliseconds = time.hour() * 3600000 + time.minute() * 60000 + time.second() * 1000;
  return static_cast<uint16_t>(MillisecondsToTimeCode(milliseconds) | (stored & kKeptTimeCodeBits));
}

// 12.9 gives 12, -3 gives 0 and 300 gives 250.
int MinimumDuration(double value) {
  return static_cast<int>(std::trunc(std::clamp(value, 0.0, double(kMaxMinimumDuration))));
}

}  // namespace qyl::devices
