// The logging of a sensor module: at its interval each logged probe writes its reading into its
// ring buffer (Misura1 for probe 0, Misura2 for probe 1) and the time and ring index of that
// reading into IstantiCampionamento; IntervalloTraCampionamenti holds the interval. A probe that
// follows a wave reads the wave, and shows it in ValoreSensore too; another one logs what
// ValoreSensore holds.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sim/SimInstallation.h"

namespace qyl::sim {

class SimItemStore;

// The raw value of a slot without a reading (in its low 16 bits).
inline constexpr uint16_t kMissingReading = 0x8000;

class SimProbeLog {
 public:
  // secondsNow: the device clock's seconds since 1 January 2000 at nowMs. Fills the histories the
  // device's settings ask for.
  SimProbeLog(const SimDevice& device, SimItemStore& store, uint64_t nowMs, uint64_t secondsNow);

  // Logs every reading due by now (at most one ring's worth of a probe), and moves the waves.
  void Tick(uint64_t nowMs, uint64_t secondsNow);
  std::optional<uint64_t> NextDueMs() const;

  // The raw reading of a wave at a device time.
  static int32_t WaveValue(const SimWave& wave, uint64_t seconds);

 private:
  struct Probe {
    SimProbeLogSettings settings;
    uint16_t ringSerial = 0;
    uint16_t slots = 0;
    uint16_t lastIndex = 0;
    uint64_t nextMs = 0;
  };

  int32_t Reading(const Probe& probe, uint64_t seconds) const;
  void Record(const Probe& probe, uint64_t seconds);
  // Writes the values into element `index` of the named item, field by field; nothing when the
  // device has no such item or element.
  void PutElement(const char* name, size_t index, const std::vector<int64_t>& values);
  void Prefill(Probe& probe, uint64_t secondsNow);

  const SimDevice& device_;
  SimItemStore& store_;
  std::vector<Probe> probes_;
};

}  // namespace qyl::sim
