// The history chart against the simulated history installation at the line rate (9600 baud):
// ticking the probe with 720 readings, wall time against the time its bytes take on the line
// (goal 1.3); then, with its log read once more, the GUI thread's processor time of plotting it
// (the trace and the chart's repaint) and of making its text export (goal 20 ms each).
#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QElapsedTimer>
#include <QListWidget>
#include <cstdio>
#include <cstdlib>

#include "bench/common/BenchSimulator.h"
#include "bench/common/BenchWindow.h"
#include "bench/common/LineBytes.h"
#include "bench/common/ThreadCpu.h"
#include "datamodule/TNauriDataModule.h"
#include "forms/main/SensorLog.h"
#include "forms/main/TFormMainKiv.h"
#include "forms/main/TSensorChartPage.h"
#include "ui_TFormMain.h"
#include "ui_TSensorChartPage.h"

namespace {

constexpr int kRuns = 3;
constexpr int kLoggedRow = 1;  // the probe with 720 readings

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  TBenchSimulator sim("history", true);
  TBenchWindow bench;
  std::printf("connecting at 9600 baud...\n");
  if (!bench.Connect()) return std::printf("connecting to the simulator failed\n"), 1;
  TNauriDataModule& module = bench.Module;
  TFormMainKiv& window = *bench.Window;
  TSensorChartPage& page = *window.ChartPage;
  module.SetRefreshMode(0);  // the refresh's own traffic stays off the measured line
  window.show();
  window.Form().ActionGrafico->trigger();
  QListWidgetItem* item = page.Form().CheckListTracce->item(kLoggedRow);
  const int sensor = item->data(Qt::UserRole).toInt();

  double wall = 0, line = 0, plotCpu = 0, exportCpu = 0;
  for (int run = 0; run < kRuns; ++run) {
    sim.Engine.ClearRequestLog();
    QElapsedTimer since;
    since.start();
    item->setCheckState(Qt::Checked);
    wall += double(since.nsecsElapsed()) / 1e6;
    line += 1000.0 * double(LineBytes(sim.Installation, sim.Engine.RequestLog())) / kLineBytesPerSecond;
    if (item->checkState() != Qt::Checked) return std::printf("reading the history failed\n"), 1;

    module.SelectSensor(sensor);
    const qyl::mainwindow::TSensorLog log = qyl::mainwindow::ReadSelectedSensorLog(module);
    if (log.error != 0) return std::printf("reading the log failed\n"), 1;
    const double plotting = ThreadCpuMs();
    page.ShowSensorLog(sensor, log, nullptr);
    page.Form().ChartSensori->repaint();
    plotCpu += ThreadCpuMs() - plotting;

    const double exporting = ThreadCpuMs();
    QStringList lines;
    page.ShowSensorLog(sensor, log, &lines);
    QByteArray text;
    for (const QString& exported : lines) text += exported.toUtf8() + "\r\n";
    exportCpu += ThreadCpuMs() - exporting;
    if (lines.isEmpty()) return std::printf("the export made no lines\n"), 1;
    item->setCheckState(Qt::Unchecked);
  }
  std::printf("720 readings at 9600 baud: wall %.0f ms, line %.0f ms, wall/line %.2f (goal <= 1.3)\n", wall / kRuns,
              line / kRuns, wall / line);
  std::printf("GUI thread CPU: plotting %.1f ms, text export %.1f ms (goal <= 20 ms each)\n", plotCpu / kRuns,
              exportCpu / kRuns);
  return 0;
}
