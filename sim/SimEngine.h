// The simulated controller system: every device of an installation on one shared line. The line
// side (Receive, Tick, TakeOutput) is driven by the pty front end or by an in-process test; the
// test side reads and changes the devices from any thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "sim/SimCalibration.h"
#include "sim/SimDeviceClock.h"
#include "sim/SimFaults.h"
#include "sim/SimInstallation.h"
#include "sim/SimPumpCalibration.h"
#include "sim/SimRecords.h"

namespace qyl::sim {

class SimSlave;
class SimMaster;

// Milliseconds of a monotonic clock.
using SimClock = std::function<uint64_t()>;
SimClock SteadyClock();

// A clock that moves only when a test moves it.
class ManualClock {
 public:
  uint64_t now() const { return now_; }
  void Advance(uint64_t ms) { now_ += ms; }
  SimClock AsClock() { return [this] { return now_; }; }

 private:
  uint64_t now_ = 1000;
};

class SimEngine {
 public:
  explicit SimEngine(SimInstallation installation, SimClock clock = SteadyClock());
  ~SimEngine();
  SimEngine(const SimEngine&) = delete;
  SimEngine& operator=(const SimEngine&) = delete;

  // Line side.
  // Bytes the PC wrote; every device hears each of them, unless the PC wrote them at a speed
  // other than the line's (writtenAtBaud, 0 when unknown). A device restart that is due ends first,
  // as it may have changed the line's speed; the master's time-outs wait for Tick.
  void Receive(const Bytes& lineBytes, uint32_t writtenAtBaud = 0);
  void Tick();                           // runs what is due by now: late answers, restarts, the master
  Bytes TakeOutput();                    // bytes due on the line towards the PC by now
  std::optional<uint64_t> MsUntilNextDue() const;  // how long until something falls due
  uint32_t LineBaud() const;             // speed in force (system command 10 changes it)
  // Called, without the engine's lock, when the test side queued bytes for the line.
  void SetOutputNotifier(std::function<void()> notifier);

  // Test side: devices are named by their bus address; an unknown address is ignored (reads
  // give empty values).
  std::vector<SimRequest> RequestLog() const;
  void ClearRequestLog();
  std::vector<SimRequest> BroadcastLog() const;  // frames to address 254, which nobody answers
  Bytes ItemContents(uint8_t device, uint16_t serialCode) const;
  bool SetItemContents(uint8_t device, uint16_t serialCode, const Bytes& contents);
  Bytes Memory(uint8_t device, uint8_t space) const;
  Bytes FlashPage(uint8_t device, uint8_t chip, uint16_t page) const;
  bool SetFlashPage(uint8_t device, uint8_t chip, uint16_t page, const Bytes& contents);
  SimDeviceState DeviceState(uint8_t device) const;
  SimFaults Faults(uint8_t device) const;
  void SetFaults(uint8_t device, const SimFaults& faults);
  void ChangeFaults(uint8_t device, const std::function<void(SimFaults&)>& change);
  std::vector<SimFirmwareRecord> FirmwareRecords(uint8_t device) const;
  // The main unit's compatibility table (system command 3); none refuses the command.
  void SetCompatibility(uint8_t device, std::optional<Bytes> table);
  SimClockKnobs ClockKnobs(uint8_t device) const;
  void SetClockKnobs(uint8_t device, const SimClockKnobs& knobs);
  // A sensor module probe's answers to calibration commands (131) and where its calibration is.
  void SetCalibrationKnobs(uint8_t device, uint8_t probe, const SimCalibrationKnobs& knobs);
  SimCalibrationState CalibrationState(uint8_t device, uint8_t probe) const;
  // A dosing-pump module pump's answers to calibration commands (131) and where its calibration is.
  void SetPumpCalibrationKnobs(uint8_t device, uint8_t pump, const SimPumpCalibrationKnobs& knobs);
  SimPumpCalibrationState PumpCalibrationState(uint8_t device, uint8_t pump) const;
  SimMasterState MasterState() const;
  SimMasterSettings MasterSettings() const;
  void SetMasterSettings(const SimMasterSettings& settings);

  // Raw side, for tests that play the bus master themselves (with a silent main unit).
  void WriteRaw(const Bytes& lineBytes);  // onto the line towards the PC, at once
  Bytes TakeRawInput();                   // every byte the PC wrote since the last call

  // Waits until condition holds, re-checking it after every change of the engine. The
  // condition may call the engine. False when the timeout passed first.
  bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

 private:
  class Medium;
  SimSlave* FindSlave(uint8_t address) const;
  void NotifyChanged();

  mutable std::mutex mutex_;
  SimClock clock_;
  std::unique_ptr<Medium> medium_;
  std::vector<std::unique_ptr<SimSlave>> slaves_;
  std::unique_ptr<SimMaster> master_;
  std::function<void()> outputNotifier_;

  std::mutex changeMutex_;
  std::condition_variable changed_;
  uint64_t changeCount_ = 0;
};

}  // namespace qyl::sim
