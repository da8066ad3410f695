// The mouse on the history chart: the hint of the point under it, the value axis clicked beside
// the plot area and its range dialog on a double click.
#include <QEvent>
#include <QMouseEvent>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include "datamodule/TNauriDataModule.h"
#include "datetime/DateTimeFormat.h"
#include "forms/common/NumberFormat.h"
#include "forms/main/ChartTrace.h"
#include "forms/main/TFormRangeAsse.h"
#include "forms/main/TSensorChartPage.h"
#include "prompt/PromptService.h"
#include "translator/TTranslator.h"
#include "ui_TFormRangeAsse.h"
#include "ui_TSensorChartPage.h"

using qyl::mainwindow::TChartTrace;

namespace {

constexpr int kTextHintTime = 217;
constexpr int kTextHintValue = 218;
constexpr int kHintPrecision = 4;
constexpr qreal kHitRadius = 4;  // pixels around a point

// The value axis beside the plot area at a position of the chart (0 left, 1 right), -1 none.
int AxisBesidePlot(const QChart& chart, QPointF position) {
  const QRectF plot = chart.plotArea();
  // The corners belong to no axis. With a plot from x 50 to 450 and y 20 to 300, (30, 100) gives
  // 0, (470, 100) gives 1 and (30, 310) gives -1.
  if (position.y() < plot.top() || position.y() > plot.bottom()) return -1;
  if (position.x() < plot.left()) return 0;
  if (position.x() > plot.right()) return 1;
  return -1;
}

}  // namespace

void TSensorChartPage::BindChart(QChartView& view) {
  // Without tracking, Qt reports moves only while a button is held, and no hint would appear on
  // hovering.
  view.setMouseTracking(true);
  view.viewport()->setMouseTracking(true);
  // A graphics view receives its mouse events on the viewport, so the filter sits there;
  // eventFilter finds the view again as the viewport's parent.
  view.viewport()->installEventFilter(this);
}

bool TSensorChartPage::eventFilter(QObject* watched, QEvent* event) {
  auto* view = watched ? qobject_cast<QChartView*>(watched->parent()) : nullptr;
  if (view) {
    // The cast comes before the type is known, so the pointer may be used only in the mouse cases
    // below.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
      case QEvent::MouseMove: ChartSensoriMouseMove(*view, mouse->position().toPoint()); break;
      case QEvent::MouseButtonPress: ChartSensoriClickAxis(*view, mouse->position().toPoint()); break;
      case QEvent::MouseButtonDblClick: ChartSensoriDblClick(); break;
      default: break;
    }
  }
  return TDevicePage::eventFilter(watched, event);
}

void TSensorChartPage::ChartSensoriMouseMove(QChartView& view, QPoint position) {
  QChart& chart = Chart();
  QChartView& own = *ui_->ChartSensori;
  // The position goes from viewport pixels through the scene into chart coordinates, the system
  // that plotArea() and mapToPosition() use.
  const QPointF at = chart.mapFromScene(view.mapToScene(position));
  // Leaving the strip beside the plot forgets the clicked axis, so a later double click there
  // needs its own press.
  if (AxisBesidePlot(chart, at) < 0) clickedAxis_ = -1;

  // Cleared first, so that the old hint does not stay when no point is near.
  own.setToolTip(QString());
  for (QAbstractSeries* series : chart.series()) {
    auto* line = qobject_cast<QLineSeries*>(series);
    const TChartTrace* trace = line ? TraceOf(line) : nullptr;
    if (!trace) continue;
    for (const QPointF& point : line->points()) {
      // The distance is the sum of both offsets and may reach 8: offsets of 5 and 3 pixels hit, 5
      // and 4 miss. The first point that hits ends the search, even if a later one is nearer.
      if ((chart.mapToPosition(point, line) - at).manhattanLength() > 2 * kHitRadius) continue;
      const TAxisState& axis = axisState_[trace->Axis()];
      const QString when = qyl::forms::FormatDateTime(
          QStringLiteral("c"), QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(point.x())));
      own.setToolTip(DataModule().Translator->GetComposedString(kTextHintTime, when) + QLatin1Char('\n') +
                     Text(kTextHintValue) + QStringLiteral(" : ") +
                     qyl::forms::FormatFixed(point.y(), kHintPrecision, axis.Decimals) + QLatin1Char(' ') + axis.Unit);
      return;
    }
  }
}

void TSensorChartPage::ChartSensoriClickAxis(QChartView& view, QPoint position) {
  // A press in a chart other than the page's own clears the choice.
  clickedAxis_ =
      &view == ui_->ChartSensori ? AxisBesidePlot(Chart(), Chart().mapFromScene(view.mapToScene(position))) : -1;
}

void TSensorChartPage::ChartSensoriDblClick() {
  const int a = clickedAxis_;
  // The first press of a double click has set the axis; it is used up here, whether or not the
  // dialog opens.
  clickedAxis_ = -1;
  if (a < 0 || axisState_[a].SensorType == 255) return;
  TAxisState& state = axisState_[a];
  QValueAxis& axis = ValueAxis(a);
  TFormRangeAsse dialog(window());
  Ui::TFormRangeAsse& form = dialog.Form();
  (!state.Automatic || Chart().isZoomed() ? form.CheckManuale : form.CheckAutomatico)->setChecked(true);
  // A zoomed chart starts on manual even when the axis is automatic, because the limits filled in
  // below are then the zoomed ones. Cancelling changes neither mode nor range.
  dialog.CheckClick();
  form.EditMax->SetDouble(axis.max());
  form.EditMin->SetDouble(axis.min());
  form.LabelUmMax->setText(state.Unit);
  form.LabelUmMin->setText(state.Unit);
  if (qyl::Prompt().RunDialog(dialog) != QDialog::Accepted) return;
  if (form.CheckAutomatico->isChecked()) {
    state.Automatic = true;
    AutoScaleAxis(a, state.Margin);
  } else {
    state.Automatic = false;
    // Qt moves the other limit when a new one would cross it, so this order can shift a range
    // either way. From 100..200 to 0..50, setMax gives 50..50 and setMin then 0..50.
    axis.setMax(form.EditMax->GetDouble());
    axis.setMin(form.EditMin->GetDouble());
  }
}
