/*
 * Reduces the pumps' levels to one shared manual level and formats durations as short text.
 */
#include "forms/devices/PumpDimmerLevels.h"

#include <algorithm>

namespace qyl::devices {

std::optional<int> CommonManualLevel(std::span<const int> levels) {
  // Checking the first level is enough, since the others must equal it below.
  if (levels.empty() || !IsManualLevel(levels.front())) return std::nullopt;
  const int first = levels.front();
  if (std::any_of(levels.begin(), levels.end(), [first](int level) { return level != first; })) return std::nullopt;
  return first;
}

QString DurationText(uint32_t seconds) {
  const uint32_t hours = seconds / 3600;
  const uint32_t minutes = seconds % 3600 / 60;
  const QString rest = QString::number(seconds % 60) + QLatin1Char('s');
  // Minutes stay once there are hours: 3605 seconds give "1h0m5s".
  if (hours > 0) return QStringLiteral("%1h%2m").arg(hours).arg(minutes) + rest;
  if (minutes > 0) return QString::number(minutes) + QLatin1Char('m') + rest;
  return rest;
}

}  // namespace qyl::devices
