// Two figures of the older items:
// - the refresher at a sleep of 20 ms polling 64 keys of the recording serial library for a few
//   seconds: processor time against wall time (goal: under 1% of a core), then disabled (goal: it
//   never spins, so next to nothing);
// - a vector of 64 one-byte values read through the serial library stand-in, the simulator paced
//   at 9600 baud (960 bytes a second): wall time against the time its bytes need on the line
//   (goal: at most 1.3).
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cstdio>

#include "dormant/items/DataMessages.h"
#include "tests/components/dormant/serlib/RecordingSerLibrary.h"
#include "tests/components/dormant/serlib/SerialStandIn.h"
#include "sim/SimEngine.h"
#include "sim/SimPty.h"
#include "dormant/items/TDataRefresher.h"
#include "dormant/items/TQylVector.h"
#include "prompt/ScriptedPrompt.h"

namespace {

constexpr double kLineBytesPerSecond = 960.0;
constexpr int kKeys = 64;
constexpr int kRunMs = 3000;

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class CountingControl : public QObject, public TDataMessageReceiver {
 public:
  intptr_t Perform(unsigned, intptr_t, intptr_t) override {
    ++Deliveries;
    return 0;
  }
  long Deliveries = 0;
};

// Processor share of one core while the event loop runs for `ms` with the refresher as it is.
double CpuShare(int ms) {
  const double cpu = ProcessCpuSeconds();
  QElapsedTimer wall;
  wall.start();
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
  return (ProcessCpuSeconds() - cpu) / (static_cast<double>(wall.elapsed()) / 1000.0);
}

bool RefresherLoad() {
  TQylConnection connection;
  connection.SetLibraryFolder(QStringLiteral(QYL_SERLIB_DIR));
  connection.SetDllName(QStringLiteral("SerQylRecording.dll"));
  if (!connection.LoadDll()) return false;
  auto* library = static_cast<TRecordingSerLibrary*>(connection.Object());
  library->ReadValues = {1};
  TDataRefresher refresher;
  refresher.SetConnection(&connection);
  CountingControl control;
  for (int key = 0; key < kKeys; ++key) refresher.AddRefresh(&control, 100, static_cast<uint32_t>(key));
  refresher.SetEnabled(true);
  const double enabled = CpuShare(kRunMs);
  library->Journal.clear();
  refresher.SetEnabled(false);
  const double disabled = CpuShare(kRunMs / 3);
  std::printf("refresher, 64 keys at sleep 20: %.2f%% of a core (goal under 1%%), %ld deliveries\n",
              enabled * 100, control.Deliveries);
  std::printf("refresher disabled: %.3f%% of a core (goal: it never spins)\n", disabled * 100);
  return true;
}

bool VectorAtLineRate() {
  qyl::sim::SimDevice device;
  device.name = "module";
  device.address = 3;
  device.model = 258;
  qyl::sim::Bytes values;
  for (int i = 0; i < kKeys; ++i) values.push_back(static_cast<uint8_t>(i));
  device.items.push_back(qyl::sim::MakeItem(0x18, qyl::sim::ItemKind::kVector, kKeys, 1, 1, values));
  qyl::sim::SimInstallation installation;
  installation.master.silent = true;
  installation.devices.push_back(device);
  qyl::sim::SimEngine engine(installation);
  qyl::sim::SimPty pty(engine, {.paced = true});

  TQylConnection connection;
  connection.SetLibraryFolder(QStringLiteral(QYL_SERLIB_DIR));
  if (!connection.LoadDll()) return false;
  if (!static_cast<TSerStandIn*>(connection.Object())->Open(pty.SlavePath().c_str(), device.address))
    return false;
  TQylVector vector(nullptr, 0x18, -1, -1);
  vector.SetConnection(&connection);
  vector.SetArrayDimension(kKeys);
  engine.ClearRequestLog();
  constexpr int kReads = 10;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kReads; ++i)
    if (!vector.Refresh()) return false;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  size_t bytes = 0;
  for (const qyl::sim::SimRequest& request : engine.RequestLog())
    bytes += 4 + request.payload.size() + 3 + kKeys;  // request frame, answer frame with the data
  const double line = static_cast<double>(bytes) / kLineBytesPerSecond;
  std::printf("64-value vector read through the stand-in at 9600 baud: wall %.3f s, line %.3f s, "
              "ratio %.2f (goal at most 1.3)\n", wall, line, wall / line);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  qyl::ScriptedPrompt prompt;
  return RefresherLoad() && VectorAtLineRate() ? 0 : 1;
}
