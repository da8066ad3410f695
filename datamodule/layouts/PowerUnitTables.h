// The power unit's program tables: field numbers.
#pragma once

// ProgrammiOrari: the timer programs.
namespace PowerUnitTimer {
enum Field { kOutput = 0, kStart = 1, kEnd = 2, kWeekDays = 3, kOnTime = 4, kOffTime = 5 };
}

// ProgrammiEffettoOnda: the wave effects, with up to three outputs and their on times.
namespace WaveEffect {
enum Field {
  kOutput1 = 0, kStart = 1, kEnd = 2, kWeekDays = 3, kOnTime1 = 4, kOnTime2 = 5, kOnTime3 = 6, kOutput2 = 7, kOutput3 = 8
};
}

// UsciteEffettoMarea: the tide effect's output in even and in odd cycles.
namespace TideEffect {
enum Field { kEvenCycles = 0, kOddCycles = 1 };
}
