// The window on the offscreen platform during the two longest bus waits a user meets: the longest
// time its thread goes without processing a paint event while a repaint is asked for every 10 ms
// (goal under 500 ms). (a) Connecting with no controller on the line: the whole join and device
// search until the failure is known. (b) Ticking the probe with 720 readings on the history
// chart, the history installation at the line rate (9600 baud).
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "bench/common/BenchSimulator.h"
#include "bench/common/BenchWindow.h"
#include "forms/main/TFormMainKiv.h"
#include "forms/main/TSensorChartPage.h"
#include "ui_TFormMain.h"
#include "ui_TSensorChartPage.h"

namespace {

constexpr int kRepaintMs = 10;
constexpr double kGoalMs = 500;
constexpr int kLoggedRow = 1;  // the probe with 720 readings

// Paints of any widget while it watches, a repaint of the window asked for every kRepaintMs.
class PaintGapMeter : public QObject {
 public:
  explicit PaintGapMeter(QWidget& window) {
    QCoreApplication::instance()->installEventFilter(this);
    QObject::connect(&repaint_, &QTimer::timeout, &window, qOverload<>(&QWidget::update));
  }
  void Start() {
    longestNs_ = lastNs_ = 0;
    clock_.start();
    repaint_.start(kRepaintMs);
    watching_ = true;
  }
  // The longest gap in ms, from the start to the first paint and from the last paint to now
  // included.
  double Stop() {
    Mark();
    watching_ = false;
    repaint_.stop();
    return double(longestNs_) / 1e6;
  }
  double ElapsedS() const { return double(clock_.nsecsElapsed()) / 1e9; }
  bool eventFilter(QObject*, QEvent* event) override {
    if (watching_ && event->type() == QEvent::Paint) Mark();
    return false;
  }

 private:
  void Mark() {
    const qint64 now = clock_.nsecsElapsed();
    longestNs_ = std::max(longestNs_, now - lastNs_);
    lastNs_ = now;
  }

  QTimer repaint_;
  QElapsedTimer clock_;
  qint64 longestNs_ = 0;
  qint64 lastNs_ = 0;
  bool watching_ = false;
};

void Report(const char* what, double seconds, double longestMs) {
  std::printf("%s: %.1f s, longest time without a paint %.0f ms (goal < %.0f ms)\n", what, seconds, longestMs,
              kGoalMs);
}

// (a): nothing answers on the line.
bool ConnectWithoutController() {
  TBenchSimulator sim("default", true, [](qyl::sim::SimInstallation& installation) { installation.devices.clear(); });
  TBenchWindow bench;
  bench.Window->show();
  PaintGapMeter meter(*bench.Window);
  std::printf("connecting with no controller on the line...\n");
  meter.Start();
  const bool connected = bench.Connect();
  const double seconds = meter.ElapsedS();
  Report("(a) connect with no controller answering", seconds, meter.Stop());
  return !connected;
}

// (b): the probe's history at 9600 baud.
bool ReadHistory() {
  TBenchSimulator sim("history", true);
  TBenchWindow bench;
  std::printf("connecting at 9600 baud...\n");
  if (!bench.Connect()) return false;
  TFormMainKiv& window = *bench.Window;
  bench.Module.SetRefreshMode(0);  // only the history read on the line
  window.show();
  window.Form().ActionGrafico->trigger();
  QListWidgetItem* item = window.ChartPage->Form().CheckListTracce->item(kLoggedRow);
  PaintGapMeter meter(window);
  meter.Start();
  item->setCheckState(Qt::Checked);
  const double seconds = meter.ElapsedS();
  Report("(b) 720 readings at 9600 baud", seconds, meter.Stop());
  return item->checkState() == Qt::Checked;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  if (!ConnectWithoutController()) return std::printf("the connection did not fail\n"), 1;
  if (!ReadHistory()) return std::printf("reading the history failed\n"), 1;
  return 0;
}
