// Fields of the power-unit tables, by number in their rows.
#pragma once

namespace qyl::devices {

enum TimerField { tfUscita, tfIstanteInizio, tfIstanteFine, tfGiorniSettimanaON, tfTempoON, tfTempoOFF };
enum WaveField { wfUscite1, wfIstanteInizio, wfIstanteFine, wfGiorniSettimana, wfTempoON1, wfTempoON2, wfTempoON3,
                 wfUscite2, wfUscite3 };
enum TideField { tdUscitaCicliPari, tdUscitaCicliDispari };
enum BlackOutField { bfDurata, bfAttesaDopo, bfUscita };

// An output field that names no output; a wave's second output may be a pause instead.
inline constexpr int kNoOutput = 63;
inline constexpr int kPauseOutput = 62;
// Output fields name an output in their low six bits.
inline constexpr int kOutputMask = 63;

}  // namespace qyl::devices
