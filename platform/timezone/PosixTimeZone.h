// A POSIX TZ rule such as "CET-1CEST,M3.5.0,M10.5.0/3". Only "Mm.w.d" transition dates map onto
// the zone information; a rule with other dates, or a daylight name without dates, has no
// daylight rule.
#pragma once

#include <optional>
#include <string_view>

#include "timezone/TimeZone.h"

namespace qyl {

// Empty when the text is not a POSIX rule (a zone file name, say).
std::optional<TimeZoneInformation> ParsePosixTimeZone(std::string_view rule);

}  // namespace qyl
