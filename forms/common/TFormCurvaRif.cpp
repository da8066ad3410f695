/*
 * Keeps one set of values in two views, a column of edits and a chart, and stores what the edits
 * hold. The chart has one point more than there are edits: a closing point at 24 hours that
 * repeats point 0. A change in an edit goes through SetPointValue to both series and the marks. A
 * drag moves only the chart until the button is released, when the value is copied to its edit.
 * While a table row is edited, the sensor's transformation stays attached to CurveRiferimenti,
 * from the constructor until done or the destructor.
 */
#include "forms/common/TFormCurvaRif.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QMouseEvent>
#include <QScatterSeries>
#include <QScrollBar>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>

#include "codepage/CodePage.h"
#include "controls/TNumericEditEx.h"
#include "data/TMsBaseData.h"
#include "datamodule/ItemCatalogue.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/layouts/SensorTables.h"
#include "forms/common/NumberFormat.h"
#include "tag/Tag.h"
#include "translator/TTranslator.h"
#include "ui_TFormCurvaRif.h"

namespace {

constexpr int kCaption = 213;
constexpr int kTextChartTitle = 214;
constexpr int kTextTimeAxis = 215;
constexpr int kTextValueAxis = 160;
constexpr int kTextValues = 216;
constexpr int kTextHintHour = 217;
constexpr int kTextHintValue = 218;
constexpr int kTextOk = 183;
constexpr int kTextCancel = 184;
constexpr double kHoursPerDay = 24;
constexpr int kEditLeft = 40;
constexpr int kEditWidth = 50;
constexpr int kFirstEditTop = 40;
constexpr int kEditGap = 2;
constexpr int kLabelSpacing = 16;
constexpr int kHourGap = 4;  // between an hour and its edit
constexpr int kDragStart = 3;  // pixels the mouse moves before a point is dragged
// A press or a hover this near a point's centre takes it, a little beyond the marker itself, which
// is 10 pixels across.
constexpr qreal kPointHitRadius = 8;
const char* const kMarkFormat = "#,##0.#";

}  // namespace

TFormCurvaRif::TFormCurvaRif(TNauriDataModule& dataModule, int row, double* points, QWidget* owner)
    : TProgramDialog(dataModule, owner), FRow(row), FPoints(points), ui_(std::make_unique<Ui::TFormCurvaRif>()) {
  ui_->setupUi(this);
  TBaseTransformation* transformation = dataModule.SelectedSensorTransformation;
  if (transformation) transformation->Enabled = true;
  const QString unit = qyl::DecodeCodePage(dataModule.SelectedSensorUnitText, dataModule.Translator->CodePage());
  setWindowTitle(Text(kCaption));
  ui_->LabelRiferimenti->setText(Text(kTextValues));
  ui_->ButtonOk->setText(Text(kTextOk));
  ui_->ButtonAnnulla->setText(Text(kTextCancel));
  // Creates the chart, its series and valueAxis_, so it comes before the titles and the range set
  // below.
  SetUpChart();
  ui_->ChartCurva->chart()->setTitle(Text(kTextChartTitle));
  ui_->ChartCurva->chart()->axes(Qt::Horizontal).first()->setTitleText(Text(kTextTimeAxis) + QStringLiteral(" (h)"));
  valueAxis_->setTitleText(Text(kTextValueAxis) + QStringLiteral(" (") + unit + QLatin1Char(')'));
  valueAxis_->setRange(dataModule.GetSensorLimit(qyl::datamodule::slMinimum), dataModule.GetSensorLimit(qyl::datamodule::slMaximum));
  ConnectButtons();

  TMsBaseData* curves = FindItem(*dataModule.Master, "CurveRiferimenti");
  FPointCount = std::max(curves->GetDetectedDimensionX(), 0);
  // PointHour and SetPointValue divide by the count, so nothing below may run without points. The
  // buttons are connected by now and Cancel still works.
  if (FPointCount == 0) return;
  CreateEdits();
  if (FPoints) {
    for (int i = 0; i < FPointCount; ++i) FEdits[i]->SetDouble(FPoints[i]);
  } else {
    // Read before the transformation is attached, so the limit is compared with the element as the
    // table holds it. A row below the limit is free and its edits start from the sensor's default.
    const bool stored = curves->GetMatrixElement(FRow, 0) >= ReferenceCurve::kFreeLimit;
    curves->SetTransformation(transformation);
    // Tells DetachTransformation that there is something to undo; with a caller's array it stays
    // false.
    transformationAttached_ = true;
    for (int i = 0; i < FPointCount; ++i)
      FEdits[i]->SetDouble(stored ? curves->GetMatrixElement(FRow, i) : dataModule.GetSensorLimit(qyl::datamodule::slDefault));
  }
  // Appends one point more than there are edits. With 24 points, i runs from 0 to 24 and the last
  // one, at hour 24, takes the value of edit 0.
  for (int i = 0; i <= FPointCount; ++i) series_->append(PointHour(i), FEdits[i % FPointCount]->GetDouble());
  // Both series hold the same points in the same order, so one index serves for both.
  pointers_->append(series_->points());
  UpdateMarks();
}

// Covers a dialog destroyed without passing through done; after done this does nothing.
TFormCurvaRif::~TFormCurvaRif() { DetachTransformation(); }

void TFormCurvaRif::SetUpChart() {
  QChartView& view = *ui_->ChartCurva;
  auto* chart = new QChart();
  chart->legend()->hide();
  view.setChart(chart);
  view.setRubberBand(QChartView::NoRubberBand);
  series_ = new QLineSeries(chart);
  pointers_ = new QScatterSeries(chart);
  pointers_->setMarkerShape(QScatterSeries::MarkerShapeRotatedRectangle);
  pointers_->setColor(Qt::yellow);
  pointers_->setBorderColor(Qt::black);
  pointers_->setMarkerSize(10);
  chart->addSeries(series_);
  chart->addSeries(pointers_);
  auto* timeAxis = new QValueAxis(chart);
  timeAxis->setRange(0, kHoursPerDay);
  timeAxis->setLabelFormat(QStringLiteral("%d"));
  valueAxis_ = new QValueAxis(chart);
  chart->addAxis(timeAxis, Qt::AlignBottom);
  chart->addAxis(valueAxis_, Qt::AlignLeft);
  // A series can be attached to an axis only once both belong to the chart, hence after addSeries
  // and addAxis.
  for (QXYSeries* series : {static_cast<QXYSeries*>(series_), static_cast<QXYSeries*>(pointers_)}) {
    series->attachAxis(timeAxis);
    series->attachAxis(valueAxis_);
  }
  // The marks are placed in pixels, so they must be placed again whenever the plot area moves or
  // changes size.
  connect(chart, &QChart::plotAreaChanged, this, &TFormCurvaRif::UpdateMarks);
  // A graphics view gets its mouse events through its viewport, so the filter sits there. Tracking
  // also delivers moves with no button down, which the hover hint needs.
  view.viewport()->installEventFilter(this);
  view.viewport()->setMouseTracking(true);
}

void TFormCurvaRif::CreateEdits() {
  TNauriDataModule& module = DataModule();
  QWidget& box = *ui_->ScrollBoxValuesContents;
  int top = kFirstEditTop;
  for (int i = 0; i < FPointCount; ++i) {
    auto* edit = new TNumericEditEx(&box);
    edit->setObjectName(QStringLiteral("EditRif%1").arg(i));
    edit->setGeometry(kEditLeft, top, kEditWidth, edit->sizeHint().height());
    top += edit->height() + kEditGap;
    edit->SetLabelPosition(TChildLabel::lpLeft);
    edit->SetLabelSpacing(kHourGap);
    // The hour is cut to a whole number: with 10 points, point 1 lies at 2.4 and is labelled 2.
    edit->SetLabelCaption(QString::number(static_cast<int>(PointHour(i))) + QLatin1Char('.'));
    // The hour ends just before its edit, however many digits it has.
    if (edit->Label()) edit->Label()->SetLabelAlignment(Qt::AlignRight);
    // The tag carries the point's index back to EditRif2DataChange.
    qyl::forms::SetTag(edit, i);
    edit->SetLimit(1, module.GetSensorLimit(qyl::datamodule::slMaximum));
    edit->SetLimit(2, module.GetSensorLimit(qyl::datamodule::slMinimum));
    edit->SetPrecision(module.GetSensorLimit(qyl::datamodule::slResolution));
    edit->Validation = false;
    edit->SetAutoHint(true);
    edit->OnDataChange = [this](TNumericEditEx* sender, double& value, double old, bool& abort) {
      EditRif2DataChange(sender, value, old, abort);
    };
    FEdits.append(edit);
  }
  // The box holds its title whole beside the edits; the scroll box shows the box's whole width.
  QLabel& title = *ui_->LabelRiferimenti;
  title.adjustSize();
  box.resize(std::max(kEditLeft + kEditWidth, title.x() + title.width()) + 2 * kLabelSpacing, top + kEditGap);
  QScrollArea& scroll = *ui_->ScrollBoxValues;
  // Room for the vertical scroll bar is included, so the edits are not covered when it shows.
  scroll.setMinimumWidth(box.width() + 2 * scroll.frameWidth() + scroll.verticalScrollBar()->sizeHint().width());
}

// Points lie evenly through the day, also when their count does not divide 24.
double TFormCurvaRif::PointHour(int index) const { return index * kHoursPerDay / FPointCount; }

// Accepts 0 to FPointCount and keeps both ends of the day equal. With 24 points, index 24 folds to
// point 0 and both 0 and 24 are replaced; index 5 just replaces point 5 twice. The edits are not
// touched.
void TFormCurvaRif::SetPointValue(int index, double value) {
  const int point = index % FPointCount;
  for (int i : {point, point == 0 ? FPointCount : point}) {
    series_->replace(i, PointHour(i), value);
    pointers_->replace(i, PointHour(i), value);
  }
  UpdateMarks();
}

// Marks are made on demand as children of the chart, which owns them and whose coordinates
// mapToPosition returns. An empty series, as during construction, leaves nothing to place.
void TFormCurvaRif::UpdateMarks() {
  QChart* chart = ui_->ChartCurva->chart();
  while (marks_.size() < series_->count()) marks_.append(new QGraphicsSimpleTextItem(chart));
  for (int i = 0; i < series_->count(); ++i) {
    const QPointF point = series_->at(i);
    marks_[i]->setText(qyl::forms::FormatFloat(QString::fromLatin1(kMarkFormat), point.y()));
    const QPointF at = chart->mapToPosition(point, series_);
    // Centred over the point, with its lower edge 6 pixels above it: a text of 20 by 12 for a
    // point at (100, 80) goes to (90, 62).
    marks_[i]->setPos(at.x() - marks_[i]->boundingRect().width() / 2, at.y() - marks_[i]->boundingRect().height() - 6);
  }
}

// Takes a viewport position and returns the first point within reach, or -1. Where two points are
// both near enough, the earlier one wins.
int TFormCurvaRif::PointAt(const QPoint& at) const {
  QChart* chart = ui_->ChartCurva->chart();
  const QPointF scene = ui_->ChartCurva->mapToScene(at);
  for (int i = 0; i < series_->count(); ++i) {
    const QPointF point = chart->mapToPosition(series_->at(i), series_);
    if (QLineF(point, chart->mapFromScene(scene)).length() <= kPointHitRadius) return i;
  }
  return -1;
}

// Handled mouse events return true, so the chart view does not act on them as well; other viewport
// events pass on.
bool TFormCurvaRif::eventFilter(QObject* watched, QEvent* event) {
  if (watched != ui_->ChartCurva->viewport()) return TProgramDialog::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton) pressedAt_ = mouse->position().toPoint();
      // Another button passes a position off the chart, so no point is picked.
      ChartCurvaMouseDown(mouse->button() == Qt::LeftButton ? pressedAt_ : QPoint(-1, -1));
      return true;
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint at = mouse->position().toPoint();
      if (FDraggedPoint >= 0 && (mouse->buttons() & Qt::LeftButton)) {
        // The distance is measured from the press, horizontal plus vertical: a move by (1, 1)
        // counts 2 and is ignored, (2, 1) counts 3 and drags.
        if ((at - pressedAt_).manhattanLength() >= kDragStart) ChartCurvaDragOver(at);
      } else {
        ChartCurvaMouseMove(at);
      }
      return true;
    }
    case QEvent::MouseButtonRelease:
      ChartCurvaEndDrag();
      return true;
    default: return false;
  }
}

void TFormCurvaRif::ChartCurvaMouseDown(const QPoint& at) { FDraggedPoint = PointAt(at); }

void TFormCurvaRif::ChartCurvaMouseMove(const QPoint& at) {
  if (FDraggedPoint >= 0) return;
  QChartView& view = *ui_->ChartCurva;
  // Cursor and hint are cleared first, so they vanish once the mouse leaves a point.
  view.viewport()->unsetCursor();
  QToolTip::hideText();
  const int point = PointAt(at);
  if (point < 0) return;
  view.viewport()->setCursor(Qt::SizeVerCursor);
  TNauriDataModule& module = DataModule();
  const QString unit = qyl::DecodeCodePage(module.SelectedSensorUnitText, module.Translator->CodePage());
  const QPointF value = series_->at(point);
  const QString hint = module.Translator->GetComposedString(kTextHintHour, QString::number(static_cast<int>(value.x()))) +
                       QLatin1Char('\n') + Text(kTextHintValue) + QStringLiteral(" : ") +
                       QString::number(value.y(), 'f', 1) + QLatin1Char(' ') + unit;
  QToolTip::showText(view.viewport()->mapToGlobal(at), hint, view.viewport());
}

bool TFormCurvaRif::ChartCurvaDragOver(const QPoint& at) {
  if (FDraggedPoint < 0 || FDraggedPoint > FPointCount) return false;
  QChart* chart = ui_->ChartCurva->chart();
  // Goes from viewport to scene to chart to axis values. Only the height is used, so a point keeps
  // its hour.
  const double value = chart->mapToValue(chart->mapFromScene(ui_->ChartCurva->mapToScene(at)), series_).y();
  if (value < valueAxis_->min() || value > valueAxis_->max()) return false;
  SetPointValue(FDraggedPoint, value);
  return true;
}

// Brings the edit level with the chart, since Write reads the edits. The closing point goes to
// edit 0.
void TFormCurvaRif::ChartCurvaEndDrag() {
  if (FDraggedPoint >= 0 && FDraggedPoint <= FPointCount)
    FEdits[FDraggedPoint % FPointCount]->SetDouble(series_->at(FDraggedPoint).y());
  FDraggedPoint = -1;
}

void TFormCurvaRif::EditRif2DataChange(TNumericEditEx* sender, double& value, double, bool&) {
  SetPointValue(qyl::forms::Tag(sender), value);
}

// Runs before accept, and so before done detaches the transformation: a table row is written
// through the same transformation it was read with.
void TFormCurvaRif::Write() {
  if (FPoints) {
    for (int i = 0; i < FPointCount; ++i) FPoints[i] = FEdits[i]->GetDouble();
    return;
  }
  // Point 0 marks the row used: it goes last.
  TMsBaseData* curves = FindItem(*DataModule().Master, "CurveRiferimenti");
  for (int i = 1; i < FPointCount; ++i) curves->SetMatrixElement(FRow, i, FEdits[i]->GetDouble());
  curves->SetMatrixElement(FRow, 0, FEdits[0]->GetDouble());
}

// Accepting and rejecting both end here. The table is released before the base class reports the
// result.
void TFormCurvaRif::done(int result) {
  DetachTransformation();
  TProgramDialog::done(result);
}

void TFormCurvaRif::DetachTransformation() {
  if (!transformationAttached_) return;
  FindItem(*DataModule().Master, "CurveRiferimenti")->SetTransformation(nullptr);
  transformationAttached_ = false;
}
