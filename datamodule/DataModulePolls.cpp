// The polls of the current sensor, pump module, light dimmer and pump dimmer into their live
// entries. A failed read leaves "no data" there; so does an element past the length the device
// reports.
#include <algorithm>

#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "datamodule/ItemCatalogue.h"
#include "datamodule/ItemInt.h"
#include "datamodule/RawValues.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/layouts/DimmerTables.h"
#include "datamodule/layouts/SensorTables.h"

namespace {


// Channels `first`.. of a state item into levels and flags, as far as both the count and the
// item's length reach.
void ReadChannels(TMsBaseData* states, int first, int count, std::vector<int>& levels, std::vector<int>& flags) {
  // An entry beyond this length is not touched, so callers fill the flags with -1 first. The
  // levels are not cleared: a channel that was not read keeps its earlier level, and its flag of
  // -1 tells that the level is stale. A count of 0 reads nothing.
  const int read = std::min(count, states->GetDetectedDimensionX());
  for (int i = 0; i < read; ++i) {
    levels[static_cast<size_t>(first + i)] = ItemInt(states->GetVectorField(i, DimmerChannelState::kLevel));
    flags[static_cast<size_t>(first + i)] = ItemInt(states->GetVectorField(i, DimmerChannelState::kFlags));
  }
}

}  // namespace

void TNauriDataModule::PollSelectedSensor() {
  if (SelectedSensor < 0 || SelectedSensor >= static_cast<int>(SensorLive.size())) return;
  // Held until the function returns, so the probe's value and the alarm limits it is compared with
  // are both read under the same guard.
  TransformationPaused raw(SelectedSensorTransformation);
  TSensorLive& live = SensorLive[static_cast<size_t>(SelectedSensor)];
  // Reset before the device is selected, so an early return cannot leave the value or alarm of the
  // previous poll on show.
  live = {};
  if (!Sensore->SelectIfValidAddress(SelectedSensorAddress)) return;
  MarkSessionOpen(Sensore, true);
  TMsBaseData* values = FindItem(*Sensore, "ValoreSensore");
  if (!values->LoadCurrentDeviceData()) return;
  if (SelectedSensorProbe < 0 || SelectedSensorProbe >= values->GetDetectedDimensionX()) return;
  live.Value = ItemInt(values->GetVectorElement(SelectedSensorProbe));
  TMsBaseData* alarms = FindItem(*Master, "AllarmeSensore");
  // From here on a return keeps the value just read and leaves the alarm at its default. The alarm
  // table is indexed by the sensor's row, not by its address or probe.
  if (live.Value < kLowestSensorValue || SelectedSensor >= alarms->GetDetectedDimensionX()) return;
  const int kind = ItemInt(alarms->GetVectorField(SelectedSensor, SensorAlarm::kKind));
  if (IsDigitalSensorSelected()) {
    live.Alarm = DigitalAlarmKind(kind, live.Value) != 0;
  } else if (kind != 0) {
    // The limits themselves raise no alarm: with 240 and 260, the values 240 and 260 pass while
    // 239 and 261 alarm. Kind 0 skips the comparison altogether.
    live.Alarm = live.Value < ItemInt(alarms->GetVectorField(SelectedSensor, SensorAlarm::kMinimum)) ||
                 live.Value > ItemInt(alarms->GetVectorField(SelectedSensor, SensorAlarm::kMaximum));
  }
}

void TNauriDataModule::PollSelectedPumpModule() {
  if (SelectedPumpModule < 0 || SelectedPumpModule >= PumpModuleLiveCount()) return;
  TPumpModuleLive& live = PumpModuleLive[static_cast<size_t>(SelectedPumpModule)];
  if (live.PumpCount == 0) return;
  std::fill(live.States.begin(), live.States.end(), -1);
  if (!Pompa->SelectIfValidAddress(SelectedPumpModuleAddress)) return;
  MarkSessionOpen(Pompa, true);
  TMsBaseData* states = FindItem(*Pompa, "StatoPompa");
  if (!states->LoadCurrentDeviceData()) return;
  // The smaller length bounds both sides: a device reporting more pumps than the entry holds
  // cannot write past them, and one reporting fewer leaves the rest at -1.
  const int read = std::min(live.PumpCount, states->GetDetectedDimensionX());
  for (int i = 0; i < read; ++i) live.States[static_cast<size_t>(i)] = ItemInt(states->GetVectorElement(i));
}

// The lights from StatoLuce and each moon from its own element of StatoLuna, read together.
void TNauriDataModule::PollSelectedLightDimmer() {
  if (SelectedLightDimmer < 0 || SelectedLightDimmer >= LightDimmerLiveCount()) return;
  TLightDimmerLive& live = LightDimmerLive[static_cast<size_t>(SelectedLightDimmer)];
  // Lights and moons share the level and flag arrays, lights first, so moon m sits at LightCount +
  // m.
  const int channels = live.LightCount + live.MoonCount;
  if (channels == 0) return;
  std::fill(live.Flags.begin(), live.Flags.end(), -1);
  if (!DimmerLuce->SelectIfValidAddress(SelectedLightDimmerAddress)) return;
  MarkSessionOpen(DimmerLuce, true);
  TMsBaseData* lights = FindItem(*DimmerLuce, "StatoLuce");
  if (!lights->LoadCurrentDeviceData()) return;
  TMsBaseData* moons = FindItem(*DimmerLuce, "StatoLuna");
  // A dimmer without moons is not asked for them, and a failed moon read still lets the lights
  // through.
  const bool moonsRead = live.MoonCount > 0 && moons->LoadCurrentDeviceData();
  // Fewer state entries than channels: the manual items tell how many the device drives.
  int read = channels;
  // With 4 lights and 2 moons, state lengths 4 and 1 give 5, below 6. Manual lengths 4 and 1 then
  // set read to 5: four lights and one moon. A failed moon read counts as length 0 here.
  if (lights->GetDetectedDimensionX() + (moonsRead ? moons->GetDetectedDimensionX() : 0) < channels) {
    read = std::min(channels, FindItem(*DimmerLuce, "LuceManuale")->GetDetectedDimensionX() +
                                  FindItem(*DimmerLuce, "LunaManuale")->GetDetectedDimensionX());
  }
  ReadChannels(lights, 0, std::min(read, live.LightCount), live.Levels, live.Flags);
  // When read stops within the lights, the difference is negative, as 3 - 4, and max turns it into
  // no moons.
  if (moonsRead) ReadChannels(moons, live.LightCount, std::max(0, read - live.LightCount), live.Levels, live.Flags);
}

void TNauriDataModule::PollSelectedPumpDimmer() {
  if (SelectedPumpDimmer < 0 || SelectedPumpDimmer >= PumpDimmerLiveCount()) return;
  TPumpDimmerLive& live = PumpDimmerLive[static_cast<size_t>(SelectedPumpDimmer)];
  if (live.PumpCount == 0) return;
  std::fill(live.Flags.begin(), live.Flags.end(), -1);
  if (!DimmerPompe->SelectIfValidAddress(SelectedPumpDimmerAddress)) return;
  MarkSessionOpen(DimmerPompe, true);
  TMsBaseData* states = FindItem(*DimmerPompe, "StatoDimmerPompe");
  if (!states->LoadCurrentDeviceData()) return;
  int read = live.PumpCount;
  // The manual item's length can only lower the count; ReadChannels still cuts it to the length of
  // the state item.
  if (states->GetDetectedDimensionX() < live.PumpCount) {
    read = std::min(read, FindItem(*DimmerPompe, "DimmerPompaManuale")->GetDetectedDimensionX());
  }
  ReadChannels(states, 0, read, live.Levels, live.Flags);
}
