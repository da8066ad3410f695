// The XY programs' tables as the page reads and writes them: the marks their values carry and the
// time codes of a program's maximum activation time.
#pragma once

namespace qyl::programs {

// Condizione: the comparison in the low seven bits, the curve flag above.
inline constexpr int kComparisonMask = 0x7F;
inline constexpr int kCurveReference = 0x80;
// IsteresiMinTempo: a minimum time in seconds (digital sensors) instead of a hysteresis.
inline constexpr int kMinimumTimeFlag = 0x8000;
inline constexpr int kMaxMinimumTime = 255;
// StatoUscita: the output in the low seven bits, switched on with the bit above.
inline constexpr int kOutputMask = 0x7F;
inline constexpr int kOutputOn = 0x80;
// TempoValiditaXY: times of day in 2-second units; 0 to 43200 is the whole day.
inline constexpr int kWholeDayEnd = 43200;

// A maximum activation time of `count` (1 to 999) in `unit` (0 seconds, 1 minutes, 2 hours,
// 3 days); the page's codes carry bit 12.
constexpr int MaxTimeCode(int unit, int count) { return 0x1000 + unit * 0x4000 + count; }
// The count of a code, 0 for no time limit, and its unit.
constexpr int MaxTimeCount(int code) { return code & 0xFFF; }
constexpr int MaxTimeUnit(int code) { return code >> 14 & 3; }

}  // namespace qyl::programs
