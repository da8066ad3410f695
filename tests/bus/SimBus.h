// The bus object against the simulated controller system on a pseudo-terminal, with a fast
// clock and short timeouts.
#pragma once

#include <algorithm>

#include "sim/SimEngine.h"
#include "sim/SimPty.h"
#include "tests/bus/TestBus.h"

inline qyl::sim::SimDevice SimSlave(uint8_t address, uint16_t serialCode) {
  qyl::sim::SimDevice device;
  device.name = "slave" + std::to_string(address);
  device.address = address;
  device.serialCode = serialCode;
  device.model = 257;
  return device;
}

inline qyl::sim::SimItem SimScalar(uint16_t serialCode, qyl::sim::Bytes contents) {
  qyl::sim::SimItem item;
  item.serialCode = serialCode;
  item.elementSize = static_cast<uint8_t>(contents.size());
  item.contents = std::move(contents);
  return item;
}

struct TSimBus {
  explicit TSimBus(qyl::sim::SimInstallation installation, qyl::sim::SimPty::Options options = {})
      : Engine(std::move(installation), [this] { return Clock.NowMs(); }), Pty(Engine, options) {
    Bus.SetClock(Clock);
    Bus.SetPortName(Pty.SlavePath().c_str());
    // Short enough for quick failures, long enough for a simulator thread on a loaded machine.
    Bus.SetAnswerTimeout(250);
    Bus.SetCharTimeout(100);
    Bus.SetEnumerationTimeout(200);
  }

  // Takes the silent line at once and polls the addresses from..to. The upper bound is set before
  // and after the lower one: each setter refuses a bound that would cross the other.
  bool ConnectSilent(uint32_t from, uint32_t to) {
    Bus.SetConnectionTimeout(0);
    Bus.SetMaxSlaveAddress(to);
    Bus.SetMinSlaveAddress(from);
    Bus.SetMaxSlaveAddress(to);
    return Bus.ConnectToBus();
  }

  // Requests the device at address received, by frame address (250 session, 251 poll/identify).
  size_t Requests(uint8_t device, uint8_t frameAddress) const {
    const auto log = Engine.RequestLog();
    return static_cast<size_t>(std::count_if(log.begin(), log.end(), [&](const qyl::sim::SimRequest& r) {
      return r.device == device && r.address == frameAddress;
    }));
  }

  TFastClock Clock;
  qyl::sim::SimEngine Engine;
  qyl::sim::SimPty Pty;
  TTestBus Bus;  // destroyed first: it leaves the bus while the simulator still runs
};
