// The history chart against the simulated history installation at the line rate (9600 baud):
// ticking the probe with 720 readings, wall time against the time its bytes take on the line
// (goal 1.3), and the GUI thread's processor time of plotting it and of exporting it as text
// (goal 20 ms each): each less the processor time of reading the log alone.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "bench/common/BenchWindow.h"
#include "bench/common/LineBytes.h"
#include "bench/common/ThreadCpu.h"
#include "datamodule/TNauriDataModule.h"
#include "forms/main/SensorLog.h"
#include "forms/main/TFormMainKiv.h"
#include "forms/main/TSensorChartPage.h"
#include "sim/SimProfile.h"
#include "sim/SimPty.h"
#include "ui_TFormMain.h"
#include "ui_TSensorChartPage.h"

namespace {

constexpr int kRuns = 3;
constexpr int kLoggedRow = 1;  // the probe with 720 readings

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  qyl::sim::ProfileResult profile = qyl::sim::LoadProfileFile(QYL_SOURCE_DIR "/sim/profiles/history.profile");
  if (!profile.ok) return std::printf("history profile: %s\n", profile.error.c_str()), 1;
  qyl::sim::SimEngine engine(profile.installation);
  qyl::sim::SimPty pty(engine, {.paced = true});
  setenv("QYLMSBUS_PORTS", pty.SlavePath().c_str(), 1);
  TBenchWindow bench;
  std::printf("connecting at 9600 baud...\n");
  if (!bench.Connect()) return std::printf("connecting to the simulator failed\n"), 1;
  TNauriDataModule& module = bench.Module;
  TFormMainKiv& window = *bench.Window;
  QTemporaryDir folder;
  module.SetRefreshMode(0);  // the refresh's own traffic stays off the measured line
  window.Form().ActionGrafico->trigger();
  QListWidgetItem* item = window.ChartPage->Form().CheckListTracce->item(kLoggedRow);

  double wall = 0, line = 0, readCpu = 0, plotCpu = 0, exportCpu = 0;
  for (int run = 0; run < kRuns; ++run) {
    module.SelectSensor(kLoggedRow);
    const double reading = ThreadCpuMs();
    if (qyl::mainwindow::ReadSelectedSensorLog(module).error != 0) return std::printf("reading the log failed\n"), 1;
    readCpu += ThreadCpuMs() - reading;

    engine.ClearRequestLog();
    QElapsedTimer since;
    since.start();
    const double cpu = ThreadCpuMs();
    item->setCheckState(Qt::Checked);
    plotCpu += ThreadCpuMs() - cpu;
    wall += double(since.nsecsElapsed()) / 1e6;
    line += 1000.0 * double(LineBytes(profile.installation, engine.RequestLog())) / kLineBytesPerSecond;
    if (window.ChartPage->Form().CheckListTracce->item(kLoggedRow)->checkState() != Qt::Checked)
      return std::printf("reading the history failed\n"), 1;

    bench.Prompt.QueueFileName(folder.filePath(QStringLiteral("history.txt")));
    const double before = ThreadCpuMs();
    window.Form().ActionEsportaDati->trigger();
    exportCpu += ThreadCpuMs() - before;
    item->setCheckState(Qt::Unchecked);
  }
  std::printf("720 readings at 9600 baud: wall %.0f ms, line %.0f ms, wall/line %.2f (goal <= 1.3)\n", wall / kRuns,
              line / kRuns, wall / line);
  std::printf("GUI thread CPU: reading the log %.1f ms; plotting %.1f ms, text export %.1f ms beyond it (goal <= 20 ms "
              "each)\n",
              readCpu / kRuns, (plotCpu - readCpu) / kRuns, (exportCpu - readCpu) / kRuns);
  return 0;
}
