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

struct SimEthernetFaults {
  size_t crcAnswerBytes = 4;  // fewer: a short answer; 0: the command is refused
  // A flash byte changed after it was written: the CRC reads it with its bits inverted.
  std::optional<uint32_t> changedFlashByte;
  // The start page the firmware after a transfer reports in FileSystemStartPage.
  std::optional<uint16_t> startPageAfterTransfer;
  // The statuses TestMailStatus reads give, one read after another; the last one stays.
  std::deque<uint8_t> testMailStatuses;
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
