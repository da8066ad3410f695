// A profile of sim/profiles served on a pseudo-terminal that QYLMSBUS_PORTS names: the simulated
// system as the benchmarks reach it through the real bus library.
#pragma once

#include <functional>

#include "sim/SimEngine.h"
#include "sim/SimPty.h"

// The installation of sim/profiles/<name>.profile; a profile that does not load ends the program
// with a message.
qyl::sim::SimInstallation LoadBenchProfile(const char* name);

class TBenchSimulator {
 public:
  using Adjust = std::function<void(qyl::sim::SimInstallation&)>;

  // paced: bytes move at the line rate. adjust changes the installation before the engine starts.
  TBenchSimulator(const char* profileName, bool paced, const Adjust& adjust = {});

  qyl::sim::SimInstallation Installation;
  qyl::sim::SimEngine Engine;
  qyl::sim::SimPty Pty;
};
