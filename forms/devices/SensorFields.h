// Fields of the sensor tables, by number in their rows, and the marks their values carry.
#pragma once

namespace qyl::devices {

enum SensorField { sfTipoSensore, sfIndirizzo, sfSonda };
enum AlarmField { afTipoAllarme, afMinAllarme, afMaxAllarme_Livelli };
enum ProgramField { pfSensoreControllo, pfRiferimento, pfDeltaMin, pfDeltaMax, pfTempoMaxAttivazione };
enum LinkField { lfProgramma, lfUscita };

// SensoreControllo: the sensor in the low seven bits (127 frees the row), the curve flag above.
inline constexpr int kSensorMask = 0x7F;
inline constexpr int kCurveFlag = 0x80;
// Programma: the program in the low six bits (63 frees the row).
inline constexpr int kLinkProgramMask = 63;
inline constexpr int kFreeLink = 63;

}  // namespace qyl::devices
