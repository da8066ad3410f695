#include "bench/common/LineBytes.h"

#include <map>

#include "bus/QylBusWire.h"

namespace {

const qyl::sim::SimItem* FindItem(const qyl::sim::SimDevice& device, uint16_t code) {
  for (const qyl::sim::SimItem& item : device.items)
    if (item.serialCode == code) return &item;
  return nullptr;
}

// Data bytes the answer to a read request carried.
size_t ReadAnswerData(const qyl::sim::SimDevice& device, const qyl::sim::SimRequest& request) {
  const qyl::sim::Bytes& p = request.payload;
  if (p.size() < 2) return 0;
  const bool wide = device.wideIndex && p.size() > 2 && FindItem(device, p[1]) == nullptr;
  const uint16_t code = wide ? static_cast<uint16_t>(p[1] | p[2] << 8) : p[1];
  const qyl::sim::SimItem* item = FindItem(device, code);
  if (!item) return 0;
  const size_t rest = p.size() - (wide ? 3 : 2);  // bytes after command and index
  if (request.command == qyl::wire::kCmdReadData)
    return item->kind == qyl::sim::ItemKind::kScalar ? item->byteCount() : item->elementSize;
  if (item->kind == qyl::sim::ItemKind::kMatrix) return size_t{item->columns} * item->elementSize;
  if (rest < 3) return 0;
  const size_t start = p[p.size() - 3] | p[p.size() - 2] << 8;
  const size_t count = p.back() == 0 ? item->columns - start : p.back();
  return count * item->elementSize;
}

}  // namespace

size_t LineBytes(const qyl::sim::SimInstallation& installation,
                 const std::vector<qyl::sim::SimRequest>& log) {
  std::map<uint8_t, const qyl::sim::SimDevice*> byAddress;
  for (const qyl::sim::SimDevice& device : installation.devices) byAddress[device.address] = &device;
  size_t bytes = 0;
  for (const qyl::sim::SimRequest& request : log) {
    const qyl::sim::SimDevice& device = *byAddress.at(request.device);
    const size_t frame = 4 + request.payload.size();
    bytes += frame + (device.echo ? frame - 1 : 0);
    if (request.answerCode == qyl::sim::kNoAnswer) continue;
    const bool read = request.command == qyl::wire::kCmdReadData ||
                      request.command == qyl::wire::kCmdReadBlock;
    bytes += 3 + (read && request.answerCode == qyl::wire::kAnswerAccepted
                      ? ReadAnswerData(device, request)
                      : 0);
  }
  return bytes;
}
