// Reads every item of every device of the simulator's default installation through the data
// model, the simulator paced at the real line rate (9600 baud, 960 bytes a second), and compares
// the wall time with the time the exchanged bytes need on the line (LineBytes.h).
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/common/BenchInstallation.h"
#include "bench/common/LineBytes.h"
#include "data/TMsDevice.h"

int main() {
  TBenchInstallation bench(/*paced=*/true);
  if (!bench.Connect()) return 1;
  const qyl::sim::SimInstallation& installation = bench.Installation;
  qyl::sim::SimEngine& engine = bench.Engine;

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
