// The main unit as bus master: until it grants the bus it periodically offers an address to a
// guest with the enumeration broadcast, then identifies the guest that answered, opens a session
// with it, reads its device information and grants it the bus.
#pragma once

#include <optional>

#include "sim/SimInstallation.h"
#include "sim/SimRecords.h"

namespace qyl::sim {

class SimMasterHost {
 public:
  virtual void SendLine(const Bytes& line, uint64_t dueMs) = 0;  // towards the PC

 protected:
  ~SimMasterHost() = default;
};

class SimMaster {
 public:
  SimMaster(uint8_t ownAddress, uint16_t ownSerialCode, const SimMasterSettings& settings,
            SimMasterHost& host);

  const SimMasterSettings& settings() const { return settings_; }
  void SetSettings(const SimMasterSettings& settings, uint64_t now);

  void Start(uint64_t now);  // masters the bus from now on, unless silent
  void Stop();               // the main unit no longer masters (it left the bus or restarts)
  void Hear(uint8_t lineByte, uint64_t now);  // a byte the PC wrote
  void Tick(uint64_t now);
  std::optional<uint64_t> NextDueMs() const;
  SimMasterState State() const { return state_; }

 private:
  void Send(const Bytes& payload, uint8_t address, bool scrambled, MasterPhase next, uint64_t now);
  void OnAnswer(const AnswerDecoder& answer, uint64_t now);
  void GiveUp(uint64_t now);

  uint8_t ownAddress_;
  uint16_t ownSerialCode_;
  SimMasterSettings settings_;
  SimMasterHost& host_;
  SimMasterState state_;
  uint64_t nextBroadcastAt_ = 0;
  uint64_t deadline_ = 0;
  uint8_t guestKey_ = 0;
  uint8_t pendingKey_ = 0;
  bool scrambledAnswer_ = false;
  size_t echoToSkip_ = 0;
  AnswerDecoder decoder_;
};

}  // namespace qyl::sim
