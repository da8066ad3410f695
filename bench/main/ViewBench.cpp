// The window connected to the simulator's default installation on an unpaced pty, with ten sensors
// and the system view shown on the offscreen platform: 400 refresh ticks, the fake clock moved
// 250 ms before each, and the processor time of the GUI thread per tick, the data module's share
// and the window's share (its live views, its status and the repaints that follow) apart, mean and
// 99th percentile against the goal of 5 ms. Then the main timer's step with the ten sensor boxes
// blinking. The simulator runs in its own thread and is not counted.
#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "bench/common/BenchSimulator.h"
#include "bench/common/ThreadCpu.h"
#include "bench/common/BenchWindow.h"
#include "clock/FakeClock.h"
#include "datamodule/TNauriDataModule.h"
#include "tag/Tag.h"
#include "forms/main/TFormMainKiv.h"
#include "forms/main/TSystemViewPage.h"
#include "prompt/ScriptedPrompt.h"
#include "tests/support/NoWindows.h"
#include "texts/TextSource.h"
#include "ui_TFormMain.h"
#include "ui_TSystemViewPage.h"

namespace {

constexpr int kTicks = 400;
constexpr int kTimerSteps = 400;
constexpr uint64_t kTickMs = 250;
constexpr double kGoalMs = 5.0;
constexpr int kSensors = 10;
constexpr uint16_t kSensorDefinitions = 11;

// Hands the data module's calls to the window and adds up the thread time they take.
class TTimedWindow final : public TNoWindows {
 public:
  template <typename Call>
  void Timed(Call call) {
    const double start = ThreadCpuMs();
    if (window) call(*window);
    spentMs += ThreadCpuMs() - start;
  }
  void DisconnectSystem() override { Timed([](TFormMain& w) { w.DisconnectSystem(); }); }
  void ShowSensorValue(int raw, bool alarm, bool locked) override {
    Timed([&](TFormMain& w) { w.ShowSensorValue(raw, alarm, locked); });
  }
  void ShowPumpStates(const int* states, int count) override { Timed([&](TFormMain& w) { w.ShowPumpStates(states, count); }); }
  void ShowLightDimmerStates(const int* flags, const int* levels, int lights, int moons) override {
    Timed([&](TFormMain& w) { w.ShowLightDimmerStates(flags, levels, lights, moons); });
  }
  void ShowPumpDimmerStates(const int* flags, const int* levels, int pumps) override {
    Timed([&](TFormMain& w) { w.ShowPumpDimmerStates(flags, levels, pumps); });
  }
  void ShowOutputStates(const int* states, int count) override {
    Timed([&](TFormMain& w) { w.ShowOutputStates(states, count); });
  }
  void RefreshStatus(int flags, bool lockedNow) override { Timed([&](TFormMain& w) { w.RefreshStatus(flags, lockedNow); }); }
  bool SaveWaitsForSmsData() override { return window && window->SaveWaitsForSmsData(); }

  TFormMain* window = nullptr;
  double spentMs = 0;
};

struct Figures {
  double mean;
  double p99;
};

Figures Summary(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const double mean = std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
  return {mean, values[std::min(values.size() - 1, values.size() * 99 / 100)]};
}

void Print(const char* what, const Figures& figures) {
  std::printf("%-34s mean %.3f ms, 99th percentile %.3f ms (goal < %.0f ms)\n", what, figures.mean, figures.p99, kGoalMs);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  QTemporaryDir settings;
  setenv("XDG_CONFIG_HOME", settings.path().toUtf8().constData(), 1);

  TBenchSimulator sim("default", false, [](qyl::sim::SimInstallation& installation) { installation.master.expectGuestEcho = true; });
  // Ten sensors on the four probes of the sensor module.
  qyl::sim::Bytes sensors(16 * 3, 255);
  for (int i = 0; i < kSensors; ++i) {
    const int probe = i % 4;
    sensors[size_t(i) * 3] = uint8_t(probe);
    sensors[size_t(i) * 3 + 1] = 3;
    sensors[size_t(i) * 3 + 2] = uint8_t(probe);
  }
  sim.Engine.SetItemContents(0, kSensorDefinitions, sensors);

  qyl::FakeClock clock;
  qyl::ScriptedPrompt prompt;
  TTimedWindow link;
  TNauriDataModule module(link, link);
  PrepareForSimulator(module);
  module.LiveStateRandomStart = 1;
  TFormMainKiv window(module);
  link.window = &window;
  clock.Advance(3000);
  window.FirstIdle();
  window.show();
  window.ActionConnettiExecute();
  if (!module.IsConnected()) return std::printf("connecting to the simulator failed\n"), 1;
  // The ticks and the main timer's steps run from here alone.
  module.TimerRefresh->stop();
  window.TimerMain->stop();
  window.Form().ActionVisualizzazione->trigger();
  QApplication::processEvents();

  std::vector<double> moduleMs, windowMs;
  for (int i = 0; i < kTicks; ++i) {
    clock.Advance(kTickMs);
    link.spentMs = 0;
    const double start = ThreadCpuMs();
    module.TimerRefreshTimer();
    const double tick = ThreadCpuMs() - start;
    const double paintStart = ThreadCpuMs();
    QApplication::processEvents();
    moduleMs.push_back(tick - link.spentMs);
    windowMs.push_back(link.spentMs + ThreadCpuMs() - paintStart);
  }
  if (!module.IsConnected() || !prompt.Messages().isEmpty()) return std::printf("the link was lost\n"), 1;
  if (window.SystemViewPage->Form().StringGridStatoUP->Objects(1, 1) == -1)
    return std::printf("the system view took no output states\n"), 1;
  std::printf("ticks %d, requests %zu, system view of %d sensors\n", kTicks, sim.Engine.RequestLog().size(), kSensors);
  Print("GUI thread per tick, data module:", Summary(moduleMs));
  Print("GUI thread per tick, window:", Summary(windowMs));

  QList<QLabel*> boxes;
  for (QLabel* box : window.SystemViewPage->Form().ScrollBoxSensoriContents->findChildren<QLabel*>())
    if (qyl::forms::Tag(box) != TSystemViewPage::kSensorLabelTag) boxes << box;
  if (boxes.size() != kSensors) return std::printf("%lld sensor boxes, not %d\n", static_cast<long long>(boxes.size()), kSensors), 1;
  for (QLabel* box : boxes) window.SetControlBlinking(box, true);
  std::vector<double> timerMs;
  for (int i = 0; i < kTimerSteps; ++i) {
    const double start = ThreadCpuMs();
    window.TimerMainTimer();
    QApplication::processEvents();
    timerMs.push_back(ThreadCpuMs() - start);
  }
  Print("main timer step, ten boxes blinking:", Summary(timerMs));
  qyl::SetTextSource(nullptr);
  return 0;
}
