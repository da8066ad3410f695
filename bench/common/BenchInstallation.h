// The simulator's default installation on a pseudo-terminal, joined through the real bus
// library by a data list that declares one device type per model with every item its devices
// hold. Benchmarks of the data model and of the configuration file start from it.
#pragma once

#include <functional>

#include "SimEngine.h"
#include "SimPty.h"
#include "TMsBaseData.h"
#include "TQylDataList.h"

class TBenchInstallation {
 public:
  using ItemSetup = std::function<void(TMsBaseData&, const qylsim::SimItem&)>;

  // paced: bytes move at the line rate. setupItem runs once for every item declared.
  explicit TBenchInstallation(bool paced, const ItemSetup& setupItem = {});

  // Joins the bus and adopts the devices; false (with a message on stderr) when it fails.
  bool Connect();

  qylsim::SimInstallation Installation;
  qylsim::SimEngine Engine;
  qylsim::SimPty Pty;
  TQylMsConnection Connection;
  TQylDataList List;
  int Errors = 0;  // errors the data list reported
};
