// Connects the data module to the simulator's default installation (mode 3: every item of every
// device read, the languages, the clock and the time-zone table), the simulator paced at the real
// line rate, and compares the wall time with the time the exchanged bytes need on the line
// (LineBytes.h: every answer as sent, system commands' too; broadcasts counted as request
// frames), then tells how much of the rest lies between the requests. The PC takes the silent
// line, so joining is polling the installation's addresses, which the request log holds too.
#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/common/BenchSimulator.h"
#include "bench/common/LineBytes.h"
#include "datamodule/TNauriDataModule.h"
#include "tests/support/NoWindows.h"
#include "connection/TQylMsConnection.h"
#include "prompt/ScriptedPrompt.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  TBenchSimulator sim("default", true,
                      [](qyl::sim::SimInstallation& installation) { installation.master.silent = true; });
  uint8_t highest = 0;
  for (const qyl::sim::SimDevice& device : sim.Installation.devices) highest = std::max(highest, device.address);

  qyl::ScriptedPrompt prompt;
  TNoWindows windows;
  TNauriDataModule module(windows, windows);
  module.QylMsConnection->SetLibraryFolder(QStringLiteral(QYL_BIN_DIR));
  module.QylMsConnection->SetConnectionTimeout(0);
  module.QylMsConnection->SetMaxAddress(highest);

  const auto start = std::chrono::steady_clock::now();
  const bool connected = module.Connect(3);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!connected) return std::printf("connect failed\n"), 1;

  const auto log = sim.Engine.RequestLog();
  size_t bytes = LineBytes(sim.Installation, log);
  for (const qyl::sim::SimRequest& broadcast : sim.Engine.BroadcastLog()) bytes += 4 + broadcast.payload.size();
  const double line = static_cast<double>(bytes) / kLineBytesPerSecond;
  std::printf("devices %zu, requests %zu, messages %lld\n", sim.Installation.devices.size(), log.size(),
              static_cast<long long>(prompt.Messages().size()));
  std::printf("line bytes %zu, line time %.2f s, wall time %.2f s\n", bytes, line, wall);
  const TLineGaps gaps = GapsBeyondTheLine(sim.Installation, log);
  std::printf("between the requests beyond the line: %.2f s in %zu gaps (median %.1f ms), %.2f s of them before "
              "requests to echoing devices\n",
              gaps.totalMs / 1000, gaps.count, gaps.medianMs, gaps.echoingMs / 1000);
  std::printf("wall / line = %.3f (goal at most 1.1)\n", wall / line);
  return prompt.Messages().isEmpty() ? 0 : 1;
}
