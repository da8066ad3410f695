/*
 * Fetches the stored readings of the selected probe from its sensor module. ReadSelectedSensorLog
 * selects the module, sends it the log command, loads three items and walks the ring backwards
 * from the last index, giving each slot a time. The order matters, since the command and the loads
 * work on the module selected first. A stage that fails returns at once with its own error code
 * and no readings.
 */
#include "forms/main/SensorLog.h"

#include <algorithm>

#include "data/TBaseTransformation.h"
#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "data/TQylDataList.h"
#include "datamodule/ItemCatalogue.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/TimeEncodings.h"
#include "datamodule/layouts/SensorModuleTables.h"

namespace qyl::mainwindow {
namespace {

constexpr uint8_t kLogCommand = 129;
constexpr uint8_t kLogCommandData = 5;

// The data list's error reporting off while it lives, back on as it was on every way out.
class QuietDataList {
 public:
  // The old setting is copied before the body clears it, so the destructor can put back either
  // value.
  explicit QuietDataList(TQylDataList& list) : list_(list), was_(list.ErrorsEnabled) { list_.ErrorsEnabled = false; }
  ~QuietDataList() { list_.ErrorsEnabled = was_; }
  QuietDataList(const QuietDataList&) = delete;
  QuietDataList& operator=(const QuietDataList&) = delete;

 private:
  TQylDataList& list_;
  bool was_;
};

}  // namespace

// Readings every 43200 s come two a day, so 60 cover 30 days; a ring of only 50 slots gives 50,
// and a negative length gives 0.
int HistoryPointCount(int intervalSeconds, int ringLength) {
  int count = ringLength;
  switch (intervalSeconds) {
    case 1800: count = 48; break;
    case 10800: count = 56; break;
    case 43200: count = 60; break;
    default: break;
  }
  return std::max(0, std::min(count, ringLength));
}

TSensorLog ReadSelectedSensorLog(TNauriDataModule& dm) {
  TSensorLog log;
  TMsDevice& module = *dm.Sensore;
  if (!module.SelectIfValidAddress(dm.SelectedSensorAddress)) {
    log.error = 1;
    return log;
  }
  uint8_t data[1] = {kLogCommandData};
  int length = 1;
  if (!module.SendCommand(kLogCommand, data, length, 1)) {
    log.error = 3;
    return log;
  }
  const int probe = dm.SelectedSensorProbe;
  // A probe other than 0 or 1 leaves the ring null, which the loop below turns into error 4.
  TMsBaseData* ring = probe == 0 ? FindItem(module, "Misura1") : probe == 1 ? FindItem(module, "Misura2") : nullptr;
  TMsBaseData* instants = FindItem(module, "IstantiCampionamento");
  TMsBaseData* intervals = FindItem(module, "IntervalloTraCampionamenti");
  {
    const QuietDataList quiet(*dm.QylDataList);
    for (TMsBaseData* item : {ring, instants, intervals})
      if (!item || !item->LoadCurrentDeviceData()) {
        log.error = 4;
        return log;
      }
  }
  const int ringLength = ring->GetDetectedDimensionX();
  if (probe >= instants->GetDetectedDimensionX() || probe >= intervals->GetDetectedDimensionX() || ringLength <= 0) {
    log.error = 4;
    return log;
  }
  const int seconds = static_cast<int>(instants->GetVectorField(probe, SamplingInstant::kSeconds));
  const int day = static_cast<int>(instants->GetVectorField(probe, SamplingInstant::kDay));
  int index = static_cast<int>(instants->GetVectorField(probe, SamplingInstant::kLastIndex));
  const int interval = static_cast<int>(intervals->GetVectorElement(probe));
  if (index < 0 || index >= ringLength) {
    log.error = 5;
    return log;
  }

  TDateTime time = ControllerTimeToDateTime(seconds, day);
  // The interval is converted like the instant, but with day 0, so that it can be subtracted from
  // the time.
  const TDateTime step = TimeOfDay(ControllerTimeToDateTime(interval, 0));
  const int count = HistoryPointCount(interval, ringLength);
  log.readings.reserve(count);
  for (int k = 0; k < count; ++k) {
    const int raw = static_cast<int>(ring->GetVectorElement(index));
    // The mask drops the upper bits, so a sign-extended -32768 also counts as missing.
    const bool missing = (raw & 0xFFFF) == kMissingReading;
    // A missing slot stays in the list, which keeps the times evenly spaced. The raw value remains
    // when there is no transformation or it returns non-zero.
    TLogReading reading{time, missing ? 0.0 : raw, missing};
    double user = 0;
    if (!reading.missing && dm.SelectedSensorTransformation &&
        dm.SelectedSensorTransformation->Transform(raw, &user) == 0)
      reading.value = user;
    log.readings.push_back(reading);
    time -= step;
    // Index 0 wraps to the ring's last slot. As count is at most ringLength, no slot is read
    // twice.
    index = index == 0 ? ringLength - 1 : index - 1;
  }
  return log;
}

}  // namespace qyl::mainwindow
