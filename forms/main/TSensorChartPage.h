// The sensor history chart (TabGrafico, page id 1005): a list of the chartable sensors, each one
// ticked read from its module and drawn as a date-time trace on one of two value axes, one sensor
// type per axis; the hint of a point, the range dialog of an axis, and the export of the ticked
// sensors' readings as text or of the chart as a bitmap. The traces live in the window's
// FChartTraces, one slot per list item.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>

#include "forms/common/TDevicePage.h"
#include "forms/main/SensorLog.h"

namespace Ui {
class TSensorChartPage;
}
class QAbstractAxis;
class QAction;
class QChart;
class QChartView;
class QListWidgetItem;
class QValueAxis;
class QDateTimeAxis;
class TFileDialog;

namespace qyl::mainwindow {
class TChartTrace;
}

// One value axis of a chart.
struct TAxisState {
  int SensorType = 255;  // 255: no sensor on this axis
  QString Unit;
  bool Automatic = true;
  double Margin = 0.1;
  int Decimals = 1;
};

class TSensorChartPage : public TDevicePage {
  Q_OBJECT

 public:
  static constexpr int kPageId = 1005;

  // exportAction: ActionEsportaDati of the window; saveDialog: SaveDialogDati.
  TSensorChartPage(TPageHost& host, TNauriDataModule& dataModule, QWidget* place, QAction* exportAction,
                   TFileDialog* saveDialog);
  ~TSensorChartPage() override;

  Ui::TSensorChartPage& Form() { return *ui_; }
  QChart& Chart() const;

  // At each connection: the list of chartable sensors anew, no trace, both axes free.
  void ResetSensorChart();
  // Reads the log of DefinizioneSensori row `sensor`: without a list it draws the trace, with one
  // it inserts a line for each reading at the list's present end, oldest first. False, after the
  // error box, when the sensor cannot be charted or its log cannot be read.
  bool LoadSensorHistory(int sensor, QStringList* lines);
  // The second half of LoadSensorHistory, once the log is read: the trace, or the lines.
  void ShowSensorLog(int sensor, const qyl::mainwindow::TSensorLog& log, QStringList* lines);
  // The item's tick changed.
  void CheckListTracceClickCheck(QListWidgetItem* item);
  // Ranges a value axis (0 left, 1 right) over its traces' values, widened by margin times their
  // size.
  void AutoScaleAxis(int axis, double margin);
  // Mouse over a chart at a position in its view: the hint of the point under it.
  void ChartSensoriMouseMove(QChartView& view, QPoint position);
  // A press in a chart: beside the plot area on the left or right it clicks that value axis.
  void ChartSensoriClickAxis(QChartView& view, QPoint position);
  // The range dialog of the axis clicked last, when the mouse has stayed on it.
  void ChartSensoriDblClick();
  // Other charts (the log page's) whose mouse acts on this chart the same way.
  void BindChart(QChartView& view);

  // The export action and button, under the chart's right end, go with the page.
  void TabGraficoShow();
  void TabGraficoHide();
  void ActionEsportaDatiExecute();

  // A value axis (0 left, 1 right); the axis clicked last, -1 none; the colour the next trace takes.
  const TAxisState& AxisState(int axis) const { return axisState_[axis]; }
  int ClickedAxis() const { return clickedAxis_; }
  void SetNextTraceColor(int index) { nextTraceColor_ = index; }

 signals:
  void Shown();
  void Hidden();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QValueAxis& ValueAxis(int axis) const;
  qyl::mainwindow::TChartTrace* Trace(int slot) const;
  const qyl::mainwindow::TChartTrace* TraceOf(const QObject* series) const;
  bool HasTraces() const;
  void FreeAxis(int axis);
  void FitTimeAxis();
  void ClearAxisTitles();
  void ShowHistoryError(int code);
  // The file's contents; none when a sensor's log could not be read.
  std::optional<QByteArray> ExportedText(const QDateTime& now);
  std::optional<QByteArray> ChartBitmap() const;

  std::unique_ptr<Ui::TSensorChartPage> ui_;
  QAction* exportAction_;
  TFileDialog* saveDialog_;
  QDateTimeAxis* timeAxis_;
  QValueAxis* valueAxes_[2];
  std::array<TAxisState, 2> axisState_;
  int clickedAxis_ = -1;
  int nextTraceColor_ = 0;
};
