/*
 * Builds the answers to the module's own commands from the simulated flash and from knobs a test
 * has set. The CRC and test mail replies leave all state as it is, while the time server reply and
 * the status step use up their script, so each call moves it on. The transfer and status functions
 * answer nothing themselves: they write into the item store, where later item reads find the
 * value.
 */
#include "sim/SimEthernet.h"

#include <algorithm>

#include "sim/SimFlash.h"
#include "sim/SimInstallation.h"
#include "sim/SimItemStore.h"

namespace qyl::sim {
namespace {

constexpr uint32_t kPolynomial = 0x04C11DB7;

// Each byte is widened before its shift, as in[0] << 24 on a promoted int could overflow.
uint32_t BigEndian(const uint8_t* in) {
  return uint32_t(in[0]) << 24 | uint32_t(in[1]) << 16 | uint32_t(in[2]) << 8 | in[3];
}

// Bit by bit, as the module's firmware does it without a table.
uint32_t CrcStep(uint32_t crc, uint8_t byte) {
  // The byte enters at the top because the bit shifted out there decides whether the polynomial is
  // applied.
  crc ^= uint32_t(byte) << 24;
  for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ kPolynomial : crc << 1;
  return crc;
}

}  // namespace

SimReply FlashCrcReply(const SimFlash& flash, const Bytes& data, const SimEthernetFaults& faults) {
  if (data.size() != 8 || faults.crcAnswerBytes == 0) return Refused();
  const uint32_t first = BigEndian(data.data());
  const uint32_t last = BigEndian(data.data() + 4);
  const SimFlashLayout& layout = flash.Layout();
  // Computed in 64 bits, as the product can exceed 32. A layout with a zero dimension gives 0, so
  // the check below fails every range before anything is divided by zero.
  const uint64_t end = uint64_t{layout.chips} * layout.pagesPerChip * layout.pageSize;
  if (last < first || last >= end) return Failed();
  uint32_t crc = 0xFFFFFFFF;
  Bytes page;
  uint32_t loaded = UINT32_MAX;
  for (uint32_t address = first; address <= last; ++address) {
    const uint32_t physicalPage = address / layout.pageSize;
    // Page() returns a copy, so it is fetched once per page. With 256-byte pages and 512 per chip,
    // address 131328 is physical page 513: chip 1, page 1, offset 0.
    if (physicalPage != loaded) {
      page = flash.Page(static_cast<uint8_t>(physicalPage / layout.pagesPerChip),
                        static_cast<uint16_t>(physicalPage % layout.pagesPerChip));
      loaded = physicalPage;
    }
    uint8_t byte = page[address % layout.pageSize];
    // An unset fault equals no address; the stored page itself stays unchanged.
    if (faults.changedFlashByte == address) byte = static_cast<uint8_t>(~byte);
    crc = CrcStep(crc, byte);
  }
  Bytes answer{static_cast<uint8_t>(crc >> 24), static_cast<uint8_t>(crc >> 16), static_cast<uint8_t>(crc >> 8),
               static_cast<uint8_t>(crc)};
  // The minimum lets the knob only shorten the answer, not pad it with zeroes.
  answer.resize(std::min(faults.crcAnswerBytes, answer.size()));
  return Accepted(answer);
}

void ApplyEthernetTransfer(const SimDevice& device, SimItemStore& store, const SimEthernetFaults& faults) {
  if (device.model != kEthernetModuleModel || !faults.startPageAfterTransfer) return;
  for (const SimItem& item : device.items) {
    if (item.name != "FileSystemStartPage") continue;
    const uint16_t page = *faults.startPageAfterTransfer;
    const auto low = static_cast<uint8_t>(page), high = static_cast<uint8_t>(page >> 8);
    store.SetContents(item.serialCode, device.bigEndian ? Bytes{high, low} : Bytes{low, high});
  }
}

SimReply TestMailReply(const Bytes& data) { return data.empty() ? Accepted() : Refused(); }

void StepTestMailStatus(SimItemStore& store, uint8_t command, const Bytes& args, SimEthernetFaults& faults) {
  SimRequest request;
  // The empty check comes first, so front() below has a status to give; once the script has run
  // out, the item keeps its last one.
  if (faults.testMailStatuses.empty() || !store.Locate(command, args, request)) return;
  const SimItem* item = store.Find(static_cast<uint16_t>(request.item));
  if (!item || item->name != "TestMailStatus") return;
  store.SetContents(item->serialCode, {faults.testMailStatuses.front()});
  faults.testMailStatuses.pop_front();
}

SimReply TimeServerReply(SimTimeServerKnobs& knobs) {
  constexpr uint8_t kRunning = 0x08, kTimeFollows = 0x01, kUnusedFollows = 0x02, kDayFollows = 0x04;
  constexpr uint8_t kUnused = 0x99;
  constexpr uint64_t kSecondsPerDay = 86400;
  if (knobs.runningAnswers > 0) {
    --knobs.runningAnswers;
    return Accepted({kRunning});
  }
  // 90000 seconds give day 1 and 3600 (0x0E10) seconds of the day, so without the unused byte the
  // answer is 05 10 0E 00 01 00.
  const uint64_t ofDay = knobs.secondsSince2000 % kSecondsPerDay;
  const uint64_t day = knobs.secondsSince2000 / kSecondsPerDay;
  Bytes answer{static_cast<uint8_t>(kTimeFollows | kDayFollows | (knobs.unusedByte ? kUnusedFollows : 0)),
               static_cast<uint8_t>(ofDay), static_cast<uint8_t>(ofDay >> 8), static_cast<uint8_t>(ofDay >> 16)};
  if (knobs.unusedByte) answer.push_back(kUnused);
  answer.insert(answer.end(), {static_cast<uint8_t>(day), static_cast<uint8_t>(day >> 8)});
  answer.resize(std::min(knobs.answerBytes, answer.size()));
  return Accepted(answer);
}

}  // namespace qyl::sim
