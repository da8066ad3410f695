// Reading a sensor's log from its sensor module: the probe's ring buffer of raw readings, the
// time and ring index of the last reading and the interval between readings, walked back from the
// last reading. Plain functions over the data module, so that tests call them without a window.
#pragma once

#include <vector>

#include "datamodule/DateTime.h"

class TNauriDataModule;

namespace qyl::mainwindow {

// The raw value (in its low 16 bits) of a slot without a reading.
inline constexpr int kMissingReading = 0x8000;

// The number of readings shown for a module's interval: one day of 1800 s, one week of 10800 s,
// one month of 43200 s readings, else the whole ring; never more than the ring holds.
int HistoryPointCount(int intervalSeconds, int ringLength);

struct TLogReading {
  TDateTime time = 0;
  double value = 0;      // in the sensor's unit
  bool missing = false;  // the slot holds no reading
};

struct TSensorLog {
  // 0 read; else the code the error text reports: 1 the module's address cannot be selected, 3
  // the log command failed, 4 reading an item failed, 5 the ring index lies outside the ring.
  int error = 0;
  std::vector<TLogReading> readings;  // newest first
};

// Reads the log of the current sensor (TNauriDataModule::SelectSensor) from its module and
// converts the readings with the sensor's transformation. The data list reports no errors
// meanwhile.
TSensorLog ReadSelectedSensorLog(TNauriDataModule& dataModule);

}  // namespace qyl::mainwindow
