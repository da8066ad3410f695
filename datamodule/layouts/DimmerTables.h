// The tables of the light and pump dimmers and the main unit's light sockets: field numbers.
#pragma once

// StatoLuce, StatoLuna, StatoDimmerPompe: a channel's present level and its state flags.
namespace DimmerChannelState {
enum Field { kLevel = 0, kFlags = 1 };
}

// PresaLuce: the power-unit output each light channel is plugged into.
namespace LightSocket {
enum Field { kPowerUnit = 0, kOutput = 1 };
inline constexpr int kNone = 255;  // both fields of a channel plugged into no output
}  // namespace LightSocket

// ProgrammiDimmerPompe: the programs of the pump dimmer; segment ends and percentages are arrays.
namespace PumpDimmerProgram {
enum Field { kProgram = 0, kPump = 1, kType = 2, kStart = 3, kEnd = 4, kWeekDays = 5, kSegmentEnd = 6, kPercentage = 7 };
}

// AttributiDimmerPompe: the dimmer's limits and its count of segments.
namespace PumpDimmerAttributes {
enum Field { kMinPercentage = 0, kMaxPercentage = 1, kSegments = 2 };
}
