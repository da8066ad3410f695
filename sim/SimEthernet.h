// The Ethernet module's own commands: 138 answers the CRC-32 (polynomial 0x04C11DB7, most
// significant bit first, initial value 0xFFFFFFFF, no final inversion) of a range of its flash
// given by the physical byte addresses of its first and last byte (page = address / page size,
// chip = page / pages per chip), both and the answer most significant byte first. New firmware may
// move the web file system to another start page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "sim/SimReply.h"

namespace qyl::sim {

class SimFlash;
struct SimDevice;
class SimItemStore;

inline constexpr uint16_t kEthernetModuleModel = 262;
inline constexpr uint8_t kFlashCrcCommand = 138;

// Command 128 {0}: what the module learnt from its time server. The answer is the status (bit 0
// the seconds of the day follow in 3 bytes, bit 1 one unused byte follows, bit 2 the day number
// since 1 January 2000 follows in 2 bytes; bit 3 alone: a synchronisation is running), least
// significant byte first.
struct SimTimeServerKnobs {
  uint64_t secondsSince2000 = 0;  // the time the server gave
  bool unusedByte = false;        // status 7 with the byte 0x99 before the day, else status 5
  int runningAnswers = 0;         // the next n answers report a synchronisation running
  size_t answerBytes = SIZE_MAX;  // fewer: the answer is cut short
};

inline bool IsTimeServerRequest(const Bytes& data) { return data.size() == 1 && data[0] == 0; }
SimReply TimeServerReply(SimTimeServerKnobs& knobs);

struct SimEthernetFaults {
  size_t crcAnswerBytes = 4;  // fewer: a short answer; 0: the command is refused
  // A flash byte changed after it was written: the CRC reads it with its bits inverted.
  std::optional<uint32_t> changedFlashByte;
  // The start page the firmware after a transfer reports in FileSystemStartPage.
  std::optional<uint16_t> startPageAfterTransfer;
  // The statuses TestMailStatus reads give, one read after another; the last one stays.
  std::deque<uint8_t> testMailStatuses;
  SimTimeServerKnobs timeServer;
};

SimReply FlashCrcReply(const SimFlash& flash, const Bytes& data, const SimEthernetFaults& faults);

// After a firmware transfer: FileSystemStartPage set as the faults say.
void ApplyEthernetTransfer(const SimDevice& device, SimItemStore& store, const SimEthernetFaults& faults);

// The test mail: command 137 without data starts it. Before a data read (commands 0x10, 0x12)
// that covers TestMailStatus, the next scripted status goes into the item.
inline constexpr uint8_t kTestMailCommand = 137;
SimReply TestMailReply(const Bytes& data);
void StepTestMailStatus(SimItemStore& store, uint8_t command, const Bytes& args, SimEthernetFaults& faults);

}  // namespace qyl::sim
