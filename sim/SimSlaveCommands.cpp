// What a device answers: polls and identify requests, session openings, data requests and system
// commands, in its application and in its boot loader.
#include <optional>

#include "bus/QylBusWire.h"
#include "sim/SimCommands.h"
#include "sim/SimSlave.h"

namespace qyl::sim {
namespace {

// Module commands that a device takes and answers without data; the request log keeps what they
// carried. Sensor modules: 129 prepares the history (one byte). SMS modules: 136 status (code,
// value), 137 test message (186 bytes).
struct ModuleCommand {
  uint16_t model;
  uint8_t subCode;
  size_t dataLength;
};
inline constexpr ModuleCommand kModuleCommands[] = {{kSensorModuleModel, 129, 1}, {260, 136, 2}, {260, 137, 186}};

// The request of the main unit's compatibility table.
inline const Bytes kCompatibilityRequest{254, 1};

// An empty result means the table has no such command for the model, and the caller goes on
// looking. A known command with the wrong length is refused outright: sub-code 137 on model 260
// needs exactly 186 bytes.
std::optional<SimReply> ModuleCommandReply(uint16_t model, uint8_t subCode, const Bytes& data) {
  for (const ModuleCommand& command : kModuleCommands) {
    if (command.model == model && command.subCode == subCode) {
      return data.size() == command.dataLength ? Accepted() : Refused();
    }
  }
  return std::nullopt;
}

}  // namespace

// An empty result means silence, which suits the shared addresses; a refusal is sent as an answer.
// OnFrame has already checked that the frame concerns this device.
std::optional<SimReply> SimSlave::Answer(const RequestFrame& frame, uint64_t now) {
  const Bytes& p = frame.payload;
  if (frame.address == qyl::wire::kIdentifyAddress) {
    if (p.size() == 1) return Presence(true);  // poll
    // Both serial code bytes must match, low byte first: for 0x1234 the payload is the address,
    // 0x34, 0x12.
    if (p.size() == 3 && p[1] == LowByte(device_.serialCode) && p[2] == HighByte(device_.serialCode)) {
      return Presence(false);  // identify
    }
    return std::nullopt;
  }
  if (frame.address == qyl::wire::kSessionAddress) {
    if (p.size() != 2) return std::nullopt;
    // The new key is set before the answer, but the answer itself goes out plain and does not
    // advance it, because the frame came to the session address.
    key_ = qyl::wire::DeriveSessionKey(p[1], device_.serialCode);
    receiver_.SetKey(key_);
    sessionOpen_ = true;
    return Accepted();
  }
  return DeviceRequest(p, now);
}

// Poll and identify answers: status, [echo byte], [serial code].
SimReply SimSlave::Presence(bool withSerial) const {
  // The data is one to four bytes long: the status byte, an echo byte if its status bit is set,
  // and two serial code bytes for a poll.
  Bytes data{static_cast<uint8_t>((device_.bigEndian ? qyl::wire::kStatusBigEndian : 0) |
                                  (device_.wideIndex ? qyl::wire::kStatusWideIndex : 0) |
                                  (device_.reportsEcho ? qyl::wire::kStatusEchoByteFollows : 0))};
  // The echo byte reports the current mode, which a command may have changed since power-on.
  if (device_.reportsEcho) data.push_back(echo_ ? 0 : qyl::wire::kEchoByteNoEcho);
  if (withSerial) {
    data.push_back(LowByte(device_.serialCode));
    data.push_back(HighByte(device_.serialCode));
  }
  return Accepted(data);
}

// Device information: client, model low, model high, version low, hardware code, version high.
SimReply SimSlave::Identity(uint16_t model, uint8_t versionLo, uint8_t versionHi) const {
  return Accepted({device_.client, LowByte(model), HighByte(model), versionLo, device_.hardwareCode, versionHi});
}

// The main unit's compatibility table, when it keeps one.
SimReply SimSlave::Compatibility(const Bytes& data) const {
  // The request must match byte for byte, and a main unit without a table refuses it as other
  // devices do.
  if (!device_.mainUnit || !device_.compatibility || data != kCompatibilityRequest) return Refused();
  return Accepted(*device_.compatibility);
}

// Reads the first payload byte unchecked, relying on the receiver to hand over only frames with at
// least one.
SimReply SimSlave::DeviceRequest(const Bytes& payload, uint64_t now) {
  const uint8_t command = payload[0];
  const Bytes args(payload.begin() + 1, payload.end());
  if (command == qyl::wire::kCmdSystem) {
    if (args.empty()) return Refused();
    const Bytes data(args.begin() + 1, args.end());
    return inBootLoader_ ? BootLoaderCommand(args[0], data) : SystemCommand(args[0], data, now);
  }
  // In the boot loader only system commands are served; item and memory access needs the
  // application.
  if (inBootLoader_) return Refused();
  switch (command) {
    case qyl::wire::kCmdReadById: return store_.ReadById(args);
    case qyl::wire::kCmdReadData:
    case qyl::wire::kCmdReadBlock:
      // The status is stepped before the read, so this same read already returns the new value.
      if (device_.model == kEthernetModuleModel) StepTestMailStatus(store_, command, args, faults_.ethernet);
      return store_.Read(command, args);
    case qyl::wire::kCmdWriteData:
    case qyl::wire::kCmdWriteBlock: return store_.Write(command, args);
    case qyl::wire::kCmdReadMemory: return store_.ReadMemory(args);
    case qyl::wire::kCmdWriteMemory: return store_.WriteMemory(args);
    default: return Refused();
  }
}

// Cases that break, and sub-codes not matched here, go on to BootLoaderCommand, which serves the
// shared commands and refuses the rest. Work that would disturb the answer is only noted in
// afterwards_ and done by CarryOut.
SimReply SimSlave::SystemCommand(uint8_t subCode, const Bytes& data, uint64_t now) {
  switch (subCode) {
    case kSysClock:
      // Time server requests share the clock's sub-code, so they must be picked out before the
      // clock sees them.
      if (device_.model == kEthernetModuleModel && IsTimeServerRequest(data))
        return TimeServerReply(faults_.ethernet.timeServer);
      return clock_.Command(data, now);
    case kSysCompatibility:
      return Compatibility(data);
    case kSysExternalMemory:
      return flash_ ? flash_->Command(data) : Refused();
    // One sub-code has a different meaning for each of three models, and the model alone picks the
    // handler.
    case kSysCalibration:
      if (device_.model == kSensorModuleModel) return calibration_.Command(data);
      if (device_.model == kPumpModuleModel) return pumpCalibration_.Command(data, store_);
      if (device_.model == kSmsModuleModel) return data.size() == 4 ? Accepted({faults_.smsBatteryResult}) : Refused();
      break;

    case qyl::wire::kSysDeviceInfo:
      return Identity(device_.model, device_.versionLo, device_.versionHi);
    case qyl::wire::kSysEnterBoot:
      if (data.size() != 1 || data[0] != qyl::wire::kEnterBootGuard) return Refused();
      // With this fault set the device still answers accepted but stays in its application.
      if (!faults_.boot.ignoresEnterBoot) afterwards_ = Afterwards::kEnterBootLoader;
      return Accepted();
    case qyl::wire::kSysDetectItem:
      return store_.Detect(data);
    case qyl::wire::kSysReset:
      afterwards_ = Afterwards::kReset;
      return Accepted();
    case qyl::wire::kSysStoreChanges: {
      if (data.size() != 1 || data[0] != qyl::wire::kStoreChangesGuard) return Refused();
      // The answer's rejoin bit and the later mastering come from the same decision, so the PC is
      // told exactly when the main unit will take the bus again.
      const bool rejoin = device_.mainUnit && host_.RejoinAfterStore();
      if (rejoin) afterwards_ = Afterwards::kMasterAgain;
      return Accepted({static_cast<uint8_t>(rejoin ? qyl::wire::kStoreRejoinBit : 0)});
    }
    case qyl::wire::kSysBusGrant:  // the PC hands the bus back to the main unit
      if (!device_.mainUnit || data.size() != 3) return Refused();
      afterwards_ = Afterwards::kMasterAgain;
      return Accepted();
    case qyl::wire::kSysDeviceList:
      return device_.mainUnit ? host_.DeviceList(data) : Refused();
    // Model-specific commands are tried before the table; a CRC request to a module without flash
    // falls through to the later checks.
    default:
      if (device_.model == kEthernetModuleModel && subCode == kFlashCrcCommand && flash_)
        return FlashCrcReply(*flash_, data, faults_.ethernet);
      if (device_.model == kEthernetModuleModel && subCode == kTestMailCommand) return TestMailReply(data);
      if (auto reply = ModuleCommandReply(device_.model, subCode, data)) return *reply;
      break;
  }
  return BootLoaderCommand(subCode, data);
}

// The system commands that the boot loader serves; the application serves them too, except the
// firmware transfer.
SimReply SimSlave::BootLoaderCommand(uint8_t subCode, const Bytes& data) {
  // The application answers kSysDeviceInfo itself, so the case here is reached only in the boot
  // loader and reports model 0. The application's own identity stays readable through
  // kSysBootIdentity in both modes.
  switch (subCode) {
    case qyl::wire::kSysDeviceInfo:
      return Identity(0, device_.bootVersionLo, device_.bootVersionHi);
    case kSysBufferLength:
      if (device_.bufferLength == 0) return Refused();
      return Accepted({LowByte(device_.bufferLength), HighByte(device_.bufferLength)});
    case qyl::wire::kSysChangeBaud: {
      if (data.size() != 2) return Refused();
      // The request carries half the baud rate, low byte first: 0xC0, 0x12 is 4800 and gives 9600.
      // The smallest word accepted is 55, for 110 baud.
      const uint32_t baud = 2u * qyl::wire::Word(data[0], data[1]);
      if (baud < 110) return Refused();
      // Kept until CarryOut, so that the answer is sent before the line speed changes.
      newBaud_ = baud;
      return Accepted();
    }
    case qyl::wire::kSysEchoMode:
      if (data.size() != 1 || data[0] > 1) return Refused();
      // The value is inverted: 0 turns the echo on and 1 turns it off, until a restart restores
      // the device's own setting.
      echo_ = data[0] == 0;
      return Accepted();
    case kSysBootIdentity:
      return Identity(device_.model, device_.versionLo, device_.versionHi);
    default:
      break;
  }
  // Everything below belongs to the firmware transfer, which the application refuses.
  if (!inBootLoader_) return Refused();
  switch (subCode) {
    case qyl::wire::kSysBootBegin:
      // A begin is accepted even during an open transfer: it starts a new attempt and counts
      // records from 1 again, while earlier attempts stay in the log.
      ++transferAttempt_;
      recordInAttempt_ = 0;
      transferOpen_ = true;
      return Accepted();
    case qyl::wire::kSysBootRecordGt:
    case qyl::wire::kSysBootRecordAt:
    case qyl::wire::kSysBootRecordColon: {
      if (!transferOpen_) return Refused();
      // Refused records count too. With refuseRecord 3 and refuseAttempt 1, the third record of
      // the first attempt is refused; sent again, it is number 4 and is accepted.
      ++recordInAttempt_;
      const bool refused = recordInAttempt_ == faults_.boot.refuseRecord &&
                           transferAttempt_ == faults_.boot.refuseAttempt;
      // Refused records are logged as well, marked as not accepted, and the transfer stays open.
      AppendBounded(records_, SimFirmwareRecord{transferAttempt_, subCode, data, !refused});
      return refused ? Refused() : Accepted();
    }
    case qyl::wire::kSysBootEnd:
      if (!transferOpen_) return Refused();
      // Closing the transfer makes a second end, or a record after the end, refused until the next
      // begin.
      transferOpen_ = false;
      afterwards_ = Afterwards::kLeaveBootLoader;
      return Accepted();
    default:
      return Refused();
  }
}

}  // namespace qyl::sim
