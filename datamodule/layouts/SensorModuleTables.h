// The sensor module's tables: field numbers.
#pragma once

// IstantiCampionamento: per probe, the time and day of its last sample and that sample's index in
// its ring of measurements.
namespace SamplingInstant {
enum Field { kSeconds = 0, kDay = 1, kLastIndex = 2 };
}
