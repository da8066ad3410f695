// Figures of the bus library against the simulated controller system:
//   1. library CPU per exchange, simulator unpaced (goal well under 0.1 ms);
//   2. wall time of an exchange over the line time of its bytes at 9600 baud (goal at most 1.15);
//   3. connecting to the default installation and reading every item once, paced (goal 1.3);
//   4. upgrading 64 KiB of firmware, paced (goal 1.2).
// Line time: 10 bits a byte at the line speed. Bytes are counted from the frames and answers
// (echoes included, escape bytes not).
#include <time.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "bus/FirmwareText.h"
#include "bus/QylBusWire.h"
#include "bus/QylMsBus.h"
#include "sim/SimEngine.h"
#include "sim/SimProfile.h"
#include "sim/SimPty.h"

namespace {

using Clock = std::chrono::steady_clock;
// The line rate in bytes: 9600 bits a second at 10 bits a byte make 960, so 480 bytes need half a
// second.
constexpr double kBytesPerSecond = 960.0;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Counts the processor time of the calling thread alone, so work done in other threads and time
// spent blocked on the terminal stay out of the figure. Only differences between two readings have
// a meaning here.
double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The smallest system that can answer: one device at address 5 with one item, code 0x21, holding a
// single element of two bytes. A good read of it therefore returns 2. Configure and both exchange
// benchmarks depend on these numbers, so change them together.
qyl::sim::SimInstallation OneSlave() {
  qyl::sim::SimInstallation installation;
  installation.master.silent = true;
  qyl::sim::SimDevice device;
  device.address = 5;
  device.serialCode = 0x0505;
  qyl::sim::SimItem item;
  item.serialCode = 0x21;
  item.elementSize = 2;
  item.contents = {1, 2};
  device.items = {item};
  installation.devices = {device};
  return installation;
}

// The library's object, made and freed through its exports.
struct BusDeleter {
  // An object from the library's create export must go back through its destroy export and not
  // through delete. unique_ptr does not call this for a null pointer.
  void operator()(TQylMSBus* bus) const { _DestroyClassInstance(bus); }
};
using BusObject = std::unique_ptr<TQylMSBus, BusDeleter>;

BusObject NewBus() { return BusObject(_CreateClassInstance()); }

// Must run before ConnectToBus. The lowest and highest slave address are both 5, the one device of
// OneSlave, so the address range holds nothing that cannot answer.
void Configure(TQylMSBus& bus, const qyl::sim::SimPty& pty) {
  bus.SetPortName(pty.SlavePath().c_str());
  bus.SetConnectionTimeout(0);
  bus.SetMinSlaveAddress(5);
  bus.SetMaxSlaveAddress(5);
}

// The bus object is declared after the engine and the terminal, so it is freed first, while the
// other end of its port still exists. The other benchmarks here keep the same order.
void CpuPerExchange() {
  qyl::sim::SimEngine engine(OneSlave());
  qyl::sim::SimPty pty(engine);
  const BusObject object = NewBus();
  TQylMSBus& bus = *object;
  Configure(bus, pty);
  if (!bus.ConnectToBus()) return std::puts("exchange CPU: connect failed"), void();
  constexpr int kExchanges = 2000;
  uint8_t value[8];
  const double cpu = ThreadCpuSeconds();
  const auto wall = Clock::now();
  int ok = 0;
  // A read counts as good only when it returns 2, the full size of the item; an error or a short
  // answer lowers ok but does not stop the loop.
  for (int i = 0; i < kExchanges; ++i) ok += bus.GetData(0x21, value, sizeof value, -1) == 2;
  // Both clocks are read while the arguments are evaluated, before anything is printed, so the
  // output costs nothing in the figures. A total of 0.1 s over 2000 exchanges would print as 0.05
  // ms.
  std::printf("1. library CPU per exchange (unpaced): %.4f ms (wall %.3f ms), %d/%d ok\n",
              (ThreadCpuSeconds() - cpu) * 1000 / kExchanges, Seconds(wall) * 1000 / kExchanges, ok, kExchanges);
}

void PacedExchange() {
  qyl::sim::SimEngine engine(OneSlave());
  qyl::sim::SimPty pty(engine, {.paced = true});
  const BusObject object = NewBus();
  TQylMSBus& bus = *object;
  Configure(bus, pty);
  if (!bus.ConnectToBus()) return std::puts("paced exchange: connect failed"), void();
  // Drops the bytes that connecting sent, so that the count taken after the loop covers the 50
  // reads alone.
  engine.TakeRawInput();
  constexpr int kExchanges = 50;
  uint8_t value[8];
  const auto wall = Clock::now();
  for (int i = 0; i < kExchanges; ++i) bus.GetData(0x21, value, sizeof value, -1);
  const double seconds = Seconds(wall);
  // The engine records only what it received, so the answers are added by calculation: 50 answers
  // of 5 bytes make 250. This holds only while the item has two data bytes.
  const size_t bytes = engine.TakeRawInput().size() + kExchanges * 5;  // answers: L, code, 2 data, checksum
  std::printf("2. paced exchange at 9600 baud: %.1f ms each, %zu bytes, wall / line time = %.3f\n",
              seconds * 1000 / kExchanges, bytes / kExchanges, seconds / (bytes / kBytesPerSecond));
}

// Reads an item whole when it fits one answer, else by blocks of elements or by rows.
size_t ReadItem(TQylMSBus& bus, const qyl::sim::SimItem& item, bool& ok) {
  uint8_t buffer[256];
  const size_t size = item.byteCount();
  // The 3 added to each answer are its length, code and checksum: an item of 2 bytes gives 5, as
  // in the paced exchange.
  if (size <= qyl::wire::kMaxDataBlock) {
    ok = ok && bus.GetData(item.serialCode, buffer, sizeof buffer, -1) == static_cast<int32_t>(size);
    return size + 3;
  }
  size_t answered = 0;
  if (item.kind == qyl::sim::ItemKind::kMatrix) {
    // Each row is a request of its own, so the 3 bytes of framing are counted once per row.
    for (uint8_t row = 0; row < item.rows; ++row) {
      const int32_t got = bus.GetMatrixRow(item.serialCode, buffer, sizeof buffer, row);
      ok = ok && got > 0;
      answered += static_cast<size_t>(got) + 3;
    }
    return answered;
  }
  // The division rounds down, so an answer holds whole elements and none is split between two
  // blocks.
  const size_t perBlock = std::min<size_t>(qyl::wire::kMaxDataBlock / item.elementSize, 255);
  // The last block takes what is left: 250 elements in blocks of 100 are read from 0, 100 and 200
  // with counts 100, 100 and 50.
  for (size_t start = 0; start < item.elementCount(); start += perBlock) {
    const auto count = static_cast<int32_t>(std::min(perBlock, item.elementCount() - start));
    const int32_t got = bus.GetVector(item.serialCode, buffer, sizeof buffer, static_cast<uint16_t>(start), count);
    ok = ok && got == count * item.elementSize;
    answered += static_cast<size_t>(got) + 3;
  }
  return answered;
}

void DefaultInstallation() {
  const auto profile = qyl::sim::LoadProfileFile(QYL_SOURCE_DIR "/sim/profiles/default.profile");
  if (!profile.ok) return std::printf("3. default installation: %s\n", profile.error.c_str()), void();
  qyl::sim::SimEngine engine(profile.installation);
  qyl::sim::SimPty pty(engine, {.paced = true});
  const BusObject object = NewBus();
  TQylMSBus& bus = *object;
  bus.SetPortName(pty.SlavePath().c_str());
  bus.SetEcho(true);  // the default main unit expects the guest's echo
  const auto connectStart = Clock::now();
  if (!bus.ConnectToBus()) return std::printf("3. default installation: connect failed (%u)\n", bus.GetLastError()), void();
  const double connectSeconds = Seconds(connectStart);
  // Connecting is timed and printed separately; its bytes are dropped here so that the ratio
  // compares reading time with reading bytes.
  engine.TakeRawInput();
  size_t answered = 0, items = 0, written = 0;
  bool ok = true;
  const auto readStart = Clock::now();
  for (const qyl::sim::SimDevice& device : profile.installation.devices) {
    // Selects the device that the following reads go to. One that cannot be selected is left out
    // of both the item count and the bytes.
    if (!bus.SetCurrentDeviceAddress(device.address)) continue;
    const bool echoes = bus.GetCurrentDevice()->EchoMode == emEchoes;
    for (const qyl::sim::SimItem& item : device.items) answered += ReadItem(bus, item, ok), ++items;
    // The input is taken after each device because only some devices echo: 200 bytes sent to an
    // echoing device add 400 to the total, and 200 to a silent one.
    const size_t sent = engine.TakeRawInput().size();
    written += sent;
    if (echoes) answered += sent;  // every byte but the start bytes comes back; close enough
  }
  const double seconds = Seconds(readStart);
  const size_t bytes = written + answered;
  std::printf("3. default installation, paced: connect %.2f s; %zu items of %d devices read in %.2f s, %zu bytes, "
              "wall / line time = %.3f%s\n",
              connectSeconds, items, bus.GetDeviceCount(), seconds, bytes, seconds / (bytes / kBytesPerSecond),
              ok ? "" : " (some reads failed)");
}

// Builds a marker line followed by records, each a colon, up to 120 bytes as hex pairs, and a line
// end. For 64 KiB that is 546 full records and a last one of 16 bytes. The digits follow from the
// position, so every run sends the same text: byte 0 is 00, byte 1 is 73.
std::string FirmwareText(size_t bytes) {
  std::string text = std::string(qyl::bus::kFirmwareTextMarker) + "\r\n";
  static const char* digits = "0123456789ABCDEF";
  for (size_t done = 0; done < bytes;) {
    const size_t record = std::min<size_t>(120, bytes - done);
    text += ':';
    for (size_t i = 0; i < record; ++i, ++done) {
      text += digits[(done * 7) % 16];
      text += digits[(done * 3) % 16];
    }
    text += "\r\n";
  }
  return text;
}

void FirmwareUpgrade() {
  qyl::sim::SimEngine engine(OneSlave());
  qyl::sim::SimPty pty(engine, {.paced = true});
  const BusObject object = NewBus();
  TQylMSBus& bus = *object;
  Configure(bus, pty);
  if (!bus.ConnectToBus()) return std::puts("4. upgrade: connect failed"), void();
  const std::string text = FirmwareText(64 * 1024);
  engine.TakeRawInput();
  const auto start = Clock::now();
  const int32_t result = bus.UpgradeFirmware(text.c_str(), true, nullptr, nullptr);
  const double seconds = Seconds(start);
  size_t bytes = 0;  // each request: start byte, address, L, payload, checksum; then its answer
  for (const qyl::sim::SimRequest& request : engine.RequestLog()) {
    const bool poll = request.address == qyl::wire::kIdentifyAddress;
    const bool identity = request.subCode == qyl::wire::kSysDeviceInfo;
    // The frame around the payload is 4 bytes, and the answer depends on the request: 7 for an
    // address poll, 9 for device information, 3 for the rest. A request with 120 payload bytes
    // thus counts as 4 + 120 + 3 = 127.
    bytes += 4 + request.payload.size() + (poll ? 7 : identity ? 9 : 3);
  }
  // The boot time is in milliseconds and is waited for twice, so 3000 would take 6 s off the
  // second ratio. No bytes move in these waits, which is why the ratio is also shown without them.
  const double waits = 2 * bus.GetBootTime() / 1000.0;
  std::printf("4. upgrade of 64 KiB, paced: result %d, %.1f s, %zu bytes, wall / line time = %.3f "
              "(%.3f without the two boot waits)\n",
              result, seconds, bytes, seconds / (bytes / kBytesPerSecond),
              (seconds - waits) / (bytes / kBytesPerSecond));
}

}  // namespace

// Each benchmark builds its own simulator, terminal and bus object, so none depends on an earlier
// one. A failed connection prints a line and the next benchmark still runs; the exit code stays 0.
int main() {
  CpuPerExchange();
  PacedExchange();
  DefaultInstallation();
  FirmwareUpgrade();
}
