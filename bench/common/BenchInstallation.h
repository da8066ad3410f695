// The simulator's default installation on a pseudo-terminal, joined through the real bus
// library by a data list that declares one device type per model with every item its devices
// hold. Benchmarks of the data model and of the configuration file start from it.
#pragma once

#include <functional>

#include "sim/SimEngine.h"
#include "sim/SimPty.h"
#include "data/TMsBaseData.h"
#include "data/TQylDataList.h"

class TBenchInstallation {
 public:
  using ItemSetup = std::function<void(TMsBaseData&, const qyl::sim::SimItem&)>;

  // paced: bytes move at the line rate. setupItem runs once for every item declared.
  explicit TBenchInstallation(bool paced, const ItemSetup& setupItem = {});

  // Joins the bus and adopts the devices; false (with a message on stderr) when it fails.
  bool Connect();

  qyl::sim::SimInstallation Installation;
  qyl::sim::SimEngine Engine;
  qyl::sim::SimPty Pty;
  TQylMsConnection Connection;
  TQylDataList List;
  int Errors = 0;  // errors the data list reported
};
