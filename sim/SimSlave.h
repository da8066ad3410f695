// One device on the simulated line as a slave: it hears every byte the PC writes, echoes and
// answers what is addressed to it, keeps its session key, and runs its application or its boot
// loader.
#pragma once

#include <optional>

#include "sim/SimCalibration.h"
#include "sim/SimDeviceClock.h"
#include "sim/SimFaults.h"
#include "sim/SimFlash.h"
#include "sim/SimItemStore.h"
#include "sim/SimProbeLog.h"
#include "sim/SimPumpCalibration.h"
#include "sim/SimReceiver.h"
#include "sim/SimRecords.h"

namespace qyl::sim {

// What a device needs of the installation around it.
class SimSlaveHost {
 public:
  virtual void SendLine(const Bytes& line, uint64_t dueMs) = 0;  // towards the PC
  virtual void Log(const SimRequest& request) = 0;
  virtual void SetLineBaud(uint32_t baud) = 0;
  virtual uint32_t PowerOnBaud() const = 0;
  virtual SimReply DeviceList(const Bytes& args) const = 0;  // system command 14 of the main unit
  virtual bool RejoinAfterStore() const = 0;
  virtual void MainUnitMastersAgain(uint64_t now) = 0;  // hand-back, rejoin or restart

 protected:
  ~SimSlaveHost() = default;
};

class SimSlave {
 public:
  SimSlave(const SimDevice& device, SimSlaveHost& host, uint64_t now);

  void Hear(uint8_t lineByte, uint64_t now);
  void Tick(uint64_t now);
  std::optional<uint64_t> NextDueMs() const;

  uint8_t address() const { return device_.address; }
  const SimDevice& device() const { return device_; }
  SimDeviceState State() const;
  SimFaults& faults() { return faults_; }
  SimItemStore& store() { return store_; }
  SimFlash* flash() { return flash_ ? &*flash_ : nullptr; }
  SimClockKnobs& clockKnobs() { return clock_.knobs(); }
  SimCalibration& calibration() { return calibration_; }
  SimPumpCalibration& pumpCalibration() { return pumpCalibration_; }
  void SetCompatibility(std::optional<Bytes> table) { device_.compatibility = std::move(table); }
  const SimItemStore& store() const { return store_; }
  const std::vector<SimFirmwareRecord>& firmwareRecords() const { return records_; }

 private:
  // What happens once the answer to the current request is on its way.
  enum class Afterwards { kNothing, kEnterBootLoader, kLeaveBootLoader, kReset, kMasterAgain };

  void Echo(uint8_t lineByte, bool frameStart, uint64_t now);
  void OnFrame(const RequestFrame& frame, uint64_t now);
  std::optional<SimReply> Answer(const RequestFrame& frame, uint64_t now);
  void OnBroadcast(const RequestFrame& frame, uint64_t now);
  SimReply DeviceRequest(const Bytes& payload, uint64_t now);
  SimReply SystemCommand(uint8_t subCode, const Bytes& data, uint64_t now);
  SimReply BootLoaderCommand(uint8_t subCode, const Bytes& data);
  SimReply Presence(bool withSerial) const;
  SimReply Identity(uint16_t model, uint8_t versionLo, uint8_t versionHi) const;
  SimReply Compatibility(const Bytes& data) const;
  // Puts the answer on the line; the bytes it takes there (0 when a fault drops it).
  size_t Send(const SimReply& reply, bool scrambled, uint64_t now);
  // Whether the request meets a refusal the test set: of its system command or of its write.
  bool Refuses(const SimRequest& request);
  void CarryOut(uint64_t now);
  void Restart(bool intoBootLoader, uint64_t now);
  void FinishDueRestart(uint64_t now);
  void PowerOn();

  SimDevice device_;
  SimSlaveHost& host_;
  SimItemStore store_;
  SimDeviceClock clock_;
  SimProbeLog probeLog_;
  SimCalibration calibration_;  // sensor modules
  SimPumpCalibration pumpCalibration_;  // dosing-pump modules
  std::optional<SimFlash> flash_;
  RequestReceiver receiver_;
  SimFaults faults_;

  uint8_t key_ = 0;
  bool sessionOpen_ = false;
  bool echo_ = false;
  bool inBootLoader_ = false;
  std::optional<uint64_t> restartAt_;  // deaf until then
  uint64_t answeringUntil_ = 0;        // deaf until its late answer is out
  bool restartIntoBootLoader_ = false;
  bool echoFrameWrong_ = false;    // the frame in hand is echoed wrong
  bool echoFrameMissing_ = false;  // the frame in hand is not echoed
  uint32_t requests_ = 0;
  uint32_t droppedFrames_ = 0;
  Afterwards afterwards_ = Afterwards::kNothing;
  std::optional<uint32_t> newBaud_;

  int transferAttempt_ = 0;  // begin commands received
  int recordInAttempt_ = 0;
  bool transferOpen_ = false;
  std::vector<SimFirmwareRecord> records_;
};

}  // namespace qyl::sim
