// Runs 400 refresh ticks of the data module connected to the simulator's default installation on
// an unpaced pty, the fake clock moved 250 ms before each (so second ticks, clock reads and status
// polls all come), and reports the processor time the ticking thread spends per tick, median and
// worst, against the goal of 5 ms. The simulator runs in its own thread and is not counted.
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "tests/support/NoWindows.h"
#include "clock/FakeClock.h"
#include "connection/TQylMsConnection.h"
#include "datamodule/TNauriDataModule.h"
#include "bench/common/BenchSimulator.h"
#include "bench/common/ThreadCpu.h"
#include "prompt/ScriptedPrompt.h"

namespace {

constexpr int kTicks = 400;
constexpr uint64_t kTickMs = 250;
constexpr double kGoalMs = 5.0;

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  TBenchSimulator sim("default", false);

  qyl::FakeClock clock;
  qyl::ScriptedPrompt prompt;
  TNoWindows windows;
  TNauriDataModule module(windows, windows);
  module.QylMsConnection->SetLibraryFolder(QStringLiteral(QYL_BIN_DIR));
  module.LiveStateRandomStart = 1;
  if (!module.Connect(3)) return std::printf("connect failed\n"), 1;

  std::vector<double> perTick;
  perTick.reserve(kTicks);
  for (int i = 0; i < kTicks; ++i) {
    clock.Advance(kTickMs);
    const double start = ThreadCpuMs();
    module.TimerRefreshTimer();
    perTick.push_back(ThreadCpuMs() - start);
  }
  if (!module.IsConnected() || !prompt.Messages().isEmpty()) return std::printf("the link was lost\n"), 1;
  std::sort(perTick.begin(), perTick.end());
  std::printf("ticks %d, requests %zu\n", kTicks, sim.Engine.RequestLog().size());
  std::printf("thread CPU per tick: median %.3f ms, worst %.3f ms (goal %.1f ms)\n", perTick[perTick.size() / 2],
              perTick.back(), kGoalMs);
  return 0;
}
