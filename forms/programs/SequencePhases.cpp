/*
 * Builds the table rows for each kind of phase and limits and formats their times. The builders
 * return rows by value and leave writing them to the caller.
 */
#include "forms/programs/SequencePhases.h"

namespace qyl::programs {
namespace {

// A maximum-time row: a wait row marked in its device and element.
constexpr uint8_t kLinkedMark = 1;

// Keeps the low eight bits only, so 256 would become 0; callers pass numbers within 0..255.
uint8_t Byte(int value) { return static_cast<uint8_t>(value); }

}  // namespace

std::vector<TPhaseRow> WaitPhase(int seconds) { return {{pkWait, 0, 0, seconds}}; }

std::vector<TPhaseRow> OutputPhase(int unit, int output, int state) {
  return {{pkOutput, Byte(unit), Byte(output), state}};
}

// A maximum outside 1..64800 adds no wait row, leaving the sensor row alone. The value 1 in both
// device and element tells the added row from a plain wait, which has 0 there.
std::vector<TPhaseRow> SensorPhase(int sensor, int comparison, int reference, int maxSeconds) {
  std::vector<TPhaseRow> rows;
  if (maxSeconds >= 1 && maxSeconds <= kMaxPhaseSeconds) rows.push_back({pkWait, kLinkedMark, kLinkedMark, maxSeconds});
  rows.push_back({pkSensor, Byte(sensor), Byte(comparison), reference});
  return rows;
}

std::vector<TPhaseRow> DosingPhase(int module, int pump, int millilitres) {
  return {{pkDosing, Byte(module), Byte(pump), millilitres}};
}

int LimitedPhaseSeconds(int seconds, bool wait) {
  if (seconds > kMaxPhaseSeconds) return kMaxPhaseSeconds;
  // Zero is raised for a wait only, because for a sensor it means no maximum.
  return seconds == 0 && wait ? 1 : seconds;
}

QString DurationText(int seconds) {
  if (seconds < 1 || seconds > kMaxPhaseSeconds) return {};
  const int hours = seconds / 3600;
  // For 3725 s the remainder after the hour is 125, so 2 minutes and 5 seconds are left: "1h2m5s".
  const int minutes = seconds % 3600 / 60;
  const QString rest = QString::number(seconds % 60) + QLatin1Char('s');
  if (hours > 0) return QStringLiteral("%1h%2m").arg(hours).arg(minutes) + rest;
  if (minutes > 0) return QString::number(minutes) + QLatin1Char('m') + rest;
  return rest;
}

QString DefaultSequenceName(const QString& prefix, int sequence) { return prefix + QString::number(sequence + 1); }

}  // namespace qyl::programs
