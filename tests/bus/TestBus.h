// A bus object of the core library; tests reach the serial-port layer's own reads and writes
// through it.
#pragma once

#include "tests/bus/FastClock.h"
#include "bus/src/QylMSBusProtocol.h"

class TTestBus : public TQylMSBusProtocol {
 public:
  using TQylMSBusPhysical::PortProperties;
  using TQylMSBusPhysical::ReadBytes;
  using TQylMSBusPhysical::WriteBytes;
};
