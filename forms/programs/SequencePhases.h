// The phases of a sequence as the main unit's sequence table holds them, without a window: the
// rows of each kind of phase, the limits of its times and how a duration is shown.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace qyl::programs {

// Kinds of phase (the ModeIndex of a phase's main row).
enum PhaseKind : int { pkWait = 0, pkOutput = 1, pkSensor = 2, pkDosing = 3, pkPumpPower = 7, pkInvalid = 255 };
// Comparisons of a sensor phase: equal (digital sensors), at least, at most.
enum PhaseComparison : int { pcEqual = 0, pcAtLeast = 3, pcAtMost = 4 };

// Times of a phase in seconds: a wait lasts from 1 s, a sensor's maximum waiting time is 0 (none)
// or more; both are at most 18 hours.
inline constexpr int kMaxPhaseSeconds = 64800;

struct TPhaseRow {
  uint8_t mode = 0;
  uint8_t device = 0;
  uint8_t element = 0;
  int value = 0;

  bool operator==(const TPhaseRow&) const = default;
};

// The rows of a phase, in table order.
std::vector<TPhaseRow> WaitPhase(int seconds);
std::vector<TPhaseRow> OutputPhase(int unit, int output, int state);
// With a maximum time from 1 s the sensor row is preceded by its maximum-time row.
std::vector<TPhaseRow> SensorPhase(int sensor, int comparison, int reference, int maxSeconds);
std::vector<TPhaseRow> DosingPhase(int module, int pump, int millilitres);

// What a time picker shows after the user set `seconds`: at most 18 hours, and a wait at least 1 s.
int LimitedPhaseSeconds(int seconds, bool wait);
// "1h2m5s", "2m5s", "5s"; empty outside 1 s to 18 h.
QString DurationText(int seconds);
// The name a sequence gets when the user gives none: the prefix and the sequence counted from 1.
QString DefaultSequenceName(const QString& prefix, int sequence);

}  // namespace qyl::programs
