// The main unit's sensor tables, one row per sensor or program: field numbers and the marks their
// values carry.
#pragma once

// AllarmeSensore: the alarm's kind, minimum and maximum (the levels of a digital sensor).
namespace SensorAlarm {
enum Field { kKind = 0, kMinimum = 1, kMaximum = 2 };
}

// ProgrammiUscite: the sensor programs.
namespace SensorProgram {
enum Field { kControl = 0, kReference = 1, kDeltaMin = 2, kDeltaMax = 3, kMaxActivation = 4 };
// SensoreControllo: the sensor in the low seven bits (127 frees the row), the curve flag above.
inline constexpr int kSensorMask = 0x7F;
inline constexpr int kCurveFlag = 0x80;
}  // namespace SensorProgram

// CurveRiferimenti: the daily reference curves, one row each.
namespace ReferenceCurve {
// Element 0 of a free row is below this, read raw; freeing a row writes kFree.
inline constexpr int kFreeLimit = -0x7FF0;
inline constexpr int kFree = -0x8000;
}  // namespace ReferenceCurve

// UsciteProgrammiSensori: the outputs a sensor program switches.
namespace SensorProgramOutput {
enum Field { kProgram = 0, kOutput = 1 };
// Programma: the program in the low six bits (63 frees the row), the side an analog program's
// output acts on and whether it switches the output on above.
inline constexpr int kProgramMask = 63;
inline constexpr int kFree = 63;
inline constexpr int kAboveFlag = 0x40;
inline constexpr int kOnFlag = 0x80;
}  // namespace SensorProgramOutput
