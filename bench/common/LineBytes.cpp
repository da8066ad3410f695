#include "LineBytes.h"

#include <map>

#include "QylBusWire.h"

namespace {

const qylsim::SimItem* FindItem(const qylsim::SimDevice& device, uint16_t code) {
  for (const qylsim::SimItem& item : device.items)
    if (item.serialCode == code) return &item;
  return nullptr;
}

// Data bytes the answer to a read request carried.
size_t ReadAnswerData(const qylsim::SimDevice& device, const qylsim::SimRequest& request) {
  const qylsim::Bytes& p = request.payload;
  if (p.size() < 2) return 0;
  const bool wide = device.wideIndex && p.size() > 2 && FindItem(device, p[1]) == nullptr;
  const uint16_t code = wide ? static_cast<uint16_t>(p[1] | p[2] << 8) : p[1];
  const qylsim::SimItem* item = FindItem(device, code);
  if (!item) return 0;
  const size_t rest = p.size() - (wide ? 3 : 2);  // bytes after command and index
  if (request.command == qylwire::kCmdReadData)
    return item->kind == qylsim::ItemKind::kScalar ? item->byteCount() : item->elementSize;
  if (item->kind == qylsim::ItemKind::kMatrix) return size_t{item->columns} * item->elementSize;
  if (rest < 3) return 0;
  const size_t start = p[p.size() - 3] | p[p.size() - 2] << 8;
  const size_t count = p.back() == 0 ? item->columns - start : p.back();
  return count * item->elementSize;
}

}  // namespace

size_t LineBytes(const qylsim::SimInstallation& installation,
                 const std::vector<qylsim::SimRequest>& log) {
  std::map<uint8_t, const qylsim::SimDevice*> byAddress;
  for (const qylsim::SimDevice& device : installation.devices) byAddress[device.address] = &device;
  size_t bytes = 0;
  for (const qylsim::SimRequest& request : log) {
    const qylsim::SimDevice& device = *byAddress.at(request.device);
    const size_t frame = 4 + request.payload.size();
    bytes += frame + (device.echo ? frame - 1 : 0);
    if (request.answerCode == qylsim::kNoAnswer) continue;
    const bool read = request.command == qylwire::kCmdReadData ||
                      request.command == qylwire::kCmdReadBlock;
    bytes += 3 + (read && request.answerCode == qylwire::kAnswerAccepted
                      ? ReadAnswerData(device, request)
                      : 0);
  }
  return bytes;
}
