// What the sensor programs' controls write, decided without a window.
#pragma once

#include <cstdint>
#include <optional>

class QTime;

namespace qyl::devices {

// Longest maximum activation time the level page takes: 8 h 59 min 59 s.
inline constexpr int kMaxActivationHours = 9;
// Longest minimum duration of a level program, in seconds.
inline constexpr int kMaxMinimumDuration = 250;
// Bits of TempoMaxAttivazione that the time leaves as they are.
inline constexpr uint16_t kKeptTimeCodeBits = 0x3000;

// The time code the picker's time stores over `stored`; none for 9 hours or more.
std::optional<uint16_t> MaxActivationCode(const QTime& time, uint16_t stored);
// The minimum duration the edit's value stands for: whole seconds from 0 to 250.
int MinimumDuration(double value);

}  // namespace qyl::devices
