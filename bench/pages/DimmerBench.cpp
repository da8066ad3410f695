// The window connected to the simulator's default installation at the line rate (9600 baud) on
// the offscreen platform, the system view shown. First the dimmer grids' share of the refresh
// tick: the states of the light dimmer and of the pump dimmer handed over, changing every tick,
// and the repaints that follow; the GUI thread's processor time per tick, mean and 99th
// percentile, against the goal of 0.2 ms. Then the light demonstration started and stopped from
// the light-dimmer page: wall time against the time its bytes take on the line (goal 1.3).
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "bench/common/BenchSimulator.h"
#include "bench/common/BenchWindow.h"
#include "bench/common/LineBytes.h"
#include "bench/common/ThreadCpu.h"
#include "datamodule/TNauriDataModule.h"
#include "forms/devices/TLightDimmerPage.h"
#include "forms/main/TFormMainKiv.h"
#include "ui_TFormMain.h"

namespace {

constexpr int kTicks = 2000;
constexpr int kChannels = 6;
constexpr double kTickGoalMs = 0.2;
constexpr int kDemoRuns = 3;

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  TBenchSimulator sim("default", true);
  TBenchWindow bench;
  std::printf("connecting at 9600 baud...\n");
  if (!bench.Connect()) return std::printf("connecting to the simulator failed\n"), 1;
  TNauriDataModule& module = bench.Module;
  TFormMainKiv& window = *bench.Window;
  module.SetRefreshMode(0);  // the refresh's own traffic stays off the measured line
  window.show();
  window.Form().ActionVisualizzazione->trigger();
  QApplication::processEvents();

  std::vector<double> ticks;
  int flags[kChannels];
  int levels[kChannels];
  for (int tick = 0; tick < kTicks; ++tick) {
    for (int c = 0; c < kChannels; ++c) {
      flags[c] = 1 << ((tick + c) % 3);
      levels[c] = (tick * 7 + c) % 101;
    }
    const double start = ThreadCpuMs();
    module.SelectLightDimmer(0);
    window.ShowLightDimmerStates(flags, levels, 4, 2);
    module.SelectPumpDimmer(0);
    window.ShowPumpDimmerStates(flags, levels, 4);
    QApplication::processEvents();
    ticks.push_back(ThreadCpuMs() - start);
  }
  std::sort(ticks.begin(), ticks.end());
  const double mean = std::accumulate(ticks.begin(), ticks.end(), 0.0) / double(ticks.size());
  std::printf("dimmer states per tick, GUI thread CPU: mean %.3f ms, 99th percentile %.3f ms (goal <= %.1f ms)\n", mean,
              ticks[ticks.size() * 99 / 100], kTickGoalMs);

  window.Form().ActionDimmerLuce->trigger();
  QAction& demo = *window.LightDimmerPage->findChild<QAction*>(QStringLiteral("ActionDimmerLuceDemo"));
  double wall = 0, line = 0;
  for (int run = 0; run < 2 * kDemoRuns; ++run) {
    module.SelectLightDimmer(0);
    module.PollSelectedLightDimmer();  // the demonstration's state as the refresh tick reads it
    sim.Engine.ClearRequestLog();
    QElapsedTimer since;
    since.start();
    demo.trigger();
    wall += double(since.nsecsElapsed()) / 1e6;
    line += 1000.0 * double(LineBytes(sim.Installation, sim.Engine.RequestLog())) / kLineBytesPerSecond;
  }
  std::printf("demonstration started and stopped at 9600 baud: wall %.0f ms, line %.0f ms a run, wall/line %.2f "
              "(goal <= 1.3)\n",
              wall / kDemoRuns, line / kDemoRuns, wall / line);
  return mean <= kTickGoalMs && wall / line <= 1.3 ? 0 : 1;
}
