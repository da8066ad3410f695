// The marks the output fields of the power-unit tables carry.
#pragma once

namespace qyl::devices {

// An output field that names no output; a wave's second output may be a pause instead.
inline constexpr int kNoOutput = 63;
inline constexpr int kPauseOutput = 62;
// Output fields name an output in their low six bits.
inline constexpr int kOutputMask = 63;

}  // namespace qyl::devices
