/*
 * Keeps the sampled history of a device's logged probes in the item store. The constructor sets up
 * each probe, writes its interval, fills its ring and runs a first Tick; later Tick calls step
 * each probe forward in whole intervals and hand every due slot to Record. Two clocks run side by
 * side: milliseconds decide when a slot is due, device seconds tell what time it is stamped with.
 * The device's item list serves to find an item by name, while contents are read from and written
 * to the store under the item's serial code.
 */
#include "sim/SimProbeLog.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "sim/SimItemStore.h"

namespace qyl::sim {
namespace {

constexpr uint64_t kSecondsPerDay = 86400;

const char* RingName(uint8_t probe) { return probe == 0 ? "Misura1" : "Misura2"; }

// The first item of that name wins. The pointer leads into device.items, so it holds only while
// that vector is unchanged.
const SimItem* ItemNamed(const SimDevice& device, const char* name) {
  const auto found =
      std::find_if(device.items.begin(), device.items.end(), [name](const SimItem& item) { return item.name == name; });
  return found == device.items.end() ? nullptr : &*found;
}

// Collects the bytes from the most significant down, whatever their order in memory. The caller
// makes sure that offset + width lies within the bytes.
int64_t ReadValue(const Bytes& bytes, size_t offset, size_t width, bool bigEndian, bool isSigned) {
  uint64_t value = 0;
  for (size_t i = 0; i < width; ++i) {
    const uint8_t byte = bytes[offset + (bigEndian ? i : width - 1 - i)];
    value = value << 8 | byte;
  }
  // Sign extension: the signed bytes FF FE give 0xFFFE, whose top bit is set, so the upper 48 bits
  // are filled and the result is -2. A width of 8 is left out because it needs no filling and a
  // shift by 64 is undefined.
  if (isSigned && width < 8 && (value >> (width * 8 - 1) & 1)) value |= ~uint64_t{0} << (width * 8);
  return static_cast<int64_t>(value);
}

void WriteValue(Bytes& bytes, size_t offset, size_t width, bool bigEndian, int64_t value) {
  for (size_t i = 0; i < width; ++i) {
    const size_t shift = 8 * (bigEndian ? width - 1 - i : i);
    bytes[offset + i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> shift);
  }
}

}  // namespace

SimProbeLog::SimProbeLog(const SimDevice& device, SimItemStore& store, uint64_t nowMs, uint64_t secondsNow)
    : device_(device), store_(store) {
  for (const SimProbeLogSettings& settings : device.probeLogs) {
    const SimItem* ring = ItemNamed(device, RingName(settings.probe));
    // An interval of zero would make Tick divide by zero.
    if (!ring || settings.intervalSeconds == 0) continue;
    Probe probe;
    probe.settings = settings;
    probe.ringSerial = ring->serialCode;
    probe.slots = static_cast<uint16_t>(ring->elementCount());
    probe.nextMs = nowMs + settings.intervalSeconds * 1000;
    PutElement("IntervalloTraCampionamenti", settings.probe, {settings.intervalSeconds});
    // Prefill sets lastIndex in this local probe, so it has to run before the copy goes into
    // probes_.
    Prefill(probe, secondsNow);
    probes_.push_back(probe);
  }
  // Nothing is due yet, as each nextMs lies an interval ahead; this call just shows the waves'
  // present values.
  Tick(nowMs, secondsNow);
}

int32_t SimProbeLog::WaveValue(const SimWave& wave, uint64_t seconds) {
  // With low 0, high 100 and period 60, second 0 gives 50, second 15 gives 100 and second 45 gives
  // 0. The period must not be zero.
  const double phase = 2 * std::numbers::pi * static_cast<double>(seconds % wave.periodSeconds) / wave.periodSeconds;
  const double middle = (wave.low + wave.high) / 2.0;
  return static_cast<int32_t>(std::lround(middle + (wave.high - wave.low) / 2.0 * std::sin(phase)));
}

void SimProbeLog::Tick(uint64_t nowMs, uint64_t secondsNow) {
  for (Probe& probe : probes_) {
    if (probe.settings.wave) PutElement("ValoreSensore", probe.settings.probe, {Reading(probe, secondsNow)});
    // A device that was not ticked for longer than its ring logs one ring's worth.
    const uint64_t interval = probe.settings.intervalSeconds * uint64_t{1000};
    if (probe.nextMs <= nowMs) {
      // With an interval of 60000, nextMs 60000 and nowMs 600000, ten readings are due. A ring of
      // 4 slots skips six of them, moving nextMs to 420000, and the loop below logs the last four.
      // Skipped readings do not move lastIndex.
      const uint64_t due = (nowMs - probe.nextMs) / interval + 1;
      if (due > probe.slots) probe.nextMs += (due - probe.slots) * interval;
    }
    for (; probe.nextMs <= nowMs; probe.nextMs += interval) {
      const uint64_t behindSeconds = (nowMs - probe.nextMs) / 1000;
      // Stops at zero, since the unsigned difference would wrap when the device clock is younger
      // than the delay.
      const uint64_t seconds = secondsNow > behindSeconds ? secondsNow - behindSeconds : 0;
      probe.lastIndex = static_cast<uint16_t>((probe.lastIndex + 1) % probe.slots);
      Record(probe, seconds);
    }
  }
}

std::optional<uint64_t> SimProbeLog::NextDueMs() const {
  std::optional<uint64_t> next;
  // The first probe is compared with itself; without probes the result stays empty.
  for (const Probe& probe : probes_) next = std::min(next.value_or(probe.nextMs), probe.nextMs);
  return next;
}

// Without a wave the time plays no part: the present content of ValoreSensore is returned, even
// for a past slot that Prefill asks for.
int32_t SimProbeLog::Reading(const Probe& probe, uint64_t seconds) const {
  if (probe.settings.wave) return WaveValue(*probe.settings.wave, seconds);
  const SimItem* declared = ItemNamed(device_, "ValoreSensore");
  const SimItem* live = declared ? store_.Find(declared->serialCode) : nullptr;
  if (!live || live->structured() || probe.settings.probe >= live->elementCount()) return kMissingReading;
  const size_t offset = size_t{probe.settings.probe} * live->elementSize;
  return static_cast<int32_t>(ReadValue(live->contents, offset, live->elementSize, device_.bigEndian, live->isSigned));
}

// The reading of the slot at lastIndex, taken at the device time `seconds`.
void SimProbeLog::Record(const Probe& probe, uint64_t seconds) {
  // Tick has already moved lastIndex on to the slot to be written.
  PutElement(RingName(probe.settings.probe), probe.lastIndex, {Reading(probe, seconds)});
  PutElement("IstantiCampionamento", probe.settings.probe,
             {static_cast<int64_t>(seconds % kSecondsPerDay), static_cast<int64_t>(seconds / kSecondsPerDay),
              probe.lastIndex});
}

// A history that ends now at the given slot, one reading an interval back from there round the
// ring, the newest `missing` of them without a reading; without a last slot every slot is without
// a reading and the first reading goes to slot 0.
void SimProbeLog::Prefill(Probe& probe, uint64_t secondsNow) {
  const SimProbeLogSettings& s = probe.settings;
  // A last index beyond the ring is held at its final slot.
  probe.lastIndex = static_cast<uint16_t>(std::min<int>(s.lastIndex.value_or(probe.slots - 1), probe.slots - 1));
  for (uint16_t k = 0; k < probe.slots; ++k) {
    // Adding slots before subtracting keeps the sum from going negative: with last index 1 and 4
    // slots, k = 3 gives slot 2.
    const size_t slot = (probe.lastIndex + probe.slots - k) % probe.slots;
    const uint64_t back = uint64_t{k} * s.intervalSeconds;
    const bool reading = s.lastIndex && k >= s.missing && back <= secondsNow;
    PutElement(RingName(s.probe), slot, {reading ? Reading(probe, secondsNow - back) : kMissingReading});
  }
  PutElement("IstantiCampionamento", s.probe,
             {static_cast<int64_t>(secondsNow % kSecondsPerDay), static_cast<int64_t>(secondsNow / kSecondsPerDay),
              probe.lastIndex});
}

// Changes a copy of the contents and stores the whole of it again. Fields beyond the given values
// keep their bytes, and surplus values are dropped.
void SimProbeLog::PutElement(const char* name, size_t index, const std::vector<int64_t>& values) {
  const SimItem* declared = ItemNamed(device_, name);
  const SimItem* item = declared ? store_.Find(declared->serialCode) : nullptr;
  if (!item || index >= item->elementCount()) return;
  std::vector<uint8_t> widths = item->fieldWidths;
  // A plain element counts as a single field of its full size.
  if (widths.empty()) widths.push_back(item->elementSize);
  Bytes contents = item->contents;
  size_t offset = index * item->elementSize;
  for (size_t field = 0; field < widths.size() && field < values.size(); offset += widths[field], ++field)
    WriteValue(contents, offset, widths[field], device_.bigEndian, values[field]);
  store_.SetContents(item->serialCode, contents);
}

}  // namespace qyl::sim
