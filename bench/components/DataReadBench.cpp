// Reads every item of every device of the simulator's default installation through the data
// model, the simulator paced at the real line rate (9600 baud, 960 bytes a second), and compares
// the wall time with the time the exchanged bytes need on the line.
//
// Line bytes are counted from the simulator's request log: each request frame (start byte,
// address, length, payload, checksum), the echo of it for devices that echo, and each answer
// frame (length, code, data, checksum) with the data the read carried. Escape bytes are not
// counted (about one byte in 128 of scrambled data).
#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

#include "BenchInstallation.h"
#include "QylBusWire.h"
#include "TMsDevice.h"

namespace {

constexpr double kLineBytesPerSecond = 960.0;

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

}  // namespace

int main() {
  TBenchInstallation bench(/*paced=*/true);
  if (!bench.Connect()) return 1;
  const qylsim::SimInstallation& installation = bench.Installation;
  qylsim::SimEngine& engine = bench.Engine;

  engine.ClearRequestLog();
  const auto start = std::chrono::steady_clock::now();
  size_t itemsRead = 0;
  for (int t = 0; t < bench.List.GetDeviceCount(); ++t) {
    TMsDevice* type = bench.List.GetDevice(t);
    type->InitData();
    for (int k = 0; k < type->GetDataCount(); ++k)
      for (int i = 0; i < type->GetDeviceCount(); ++i)
        itemsRead += type->GetData(k)->GetDescriptor(i)->Loaded ? 1 : 0;
  }
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const auto log = engine.RequestLog();
  const size_t bytes = LineBytes(installation, log);
  const double line = static_cast<double>(bytes) / kLineBytesPerSecond;

  std::printf("devices %zu, items read %zu, requests %zu, errors %d\n",
              installation.devices.size(), itemsRead, log.size(), bench.Errors);
  std::printf("line bytes %zu, line time %.2f s, wall time %.2f s\n", bytes, line, wall);
  std::printf("wall / line = %.3f (goal at most 1.3)\n", wall / line);
  return bench.Errors == 0 ? 0 : 1;
}
