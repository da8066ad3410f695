// The main unit's XY program tables: field numbers and the marks their values carry.
#pragma once

// TempoProgrammiComplessi: one maximum activation time per program.
namespace XYProgramTime {
inline constexpr int kFree = 0xFFFF;  // a slot without a program; 0 is a program without a time limit
}

// ContatoriAttivazioneXY: one counter per program, the time a program has run or why it is locked.
namespace XYActivationCounter {
inline constexpr int kIdle = 0;  // the program is not running
inline constexpr int kLastRunning = 0xFFF0;
inline constexpr int kUserLocked = 0xFFFE;
inline constexpr int kTimeLocked = 0xFFFF;
}  // namespace XYActivationCounter

// RelazioniProgrammiComplessi: the conditions of the programs.
namespace XYCondition {
enum Field { kProgram = 0, kSensor = 1, kCondition = 2, kReference = 3, kHysteresis = 4 };
// Condizione: the comparison in the low seven bits, the curve flag above.
inline constexpr int kComparisonMask = 0x7F;
inline constexpr int kCurveFlag = 0x80;
// IsteresiMinTempo: a minimum time in seconds (digital sensors) instead of a hysteresis.
inline constexpr int kMinimumTimeFlag = 0x8000;
inline constexpr int kMaxMinimumTime = 255;
}  // namespace XYCondition

// UsciteProgrammiComplessi: the outputs the programs switch.
namespace XYOutput {
enum Field { kProgram = 0, kPowerUnit = 1, kState = 2 };
// StatoUscita: the output in the low seven bits, switched on with the bit above.
inline constexpr int kOutputMask = 0x7F;
inline constexpr int kOnFlag = 0x80;
}  // namespace XYOutput

// PompeProgrammiComplessi: the doses the programs give.
namespace XYDose {
enum Field { kProgram = 0, kModule = 1, kPump = 2, kMillilitres = 3, kInterval = 4 };
}

// TempoValiditaXY: the time of day each program is valid in.
namespace XYWindow {
enum Field { kStart = 0, kEnd = 1 };
// Times of day in 2-second units; 0 to this is the whole day.
inline constexpr int kWholeDayEnd = 43200;
}  // namespace XYWindow
