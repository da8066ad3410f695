// System command 128, the controller's clock. A read answer holds flags (bit 0 time, bit 1
// weekday, bit 2 day number follow; bit 3 a black-out happened), then the flagged fields: seconds
// of the day (3 bytes), weekday (Monday 0), day number (2 bytes). A write holds the sub-code (135
// synchronise, 151 set), seconds, weekday and day number. Multi-byte values go least significant
// byte first whatever the device's own byte order.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "datamodule/DateTime.h"

inline constexpr uint8_t kClockCommand = 128;
inline constexpr uint8_t kClockBlackOut = 0x08;

// The clock as the answer sets it, starting from `clock`: the time replaces its time of day, the
// day number its date. Empty when the answer is shorter than its flags say or a time is out of
// the day.
std::optional<TDateTime> DecodeClockAnswer(std::span<const uint8_t> answer, TDateTime clock);

std::array<uint8_t, 7> EncodeClockWrite(TDateTime clock, bool set);
