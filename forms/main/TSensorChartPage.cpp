/*
 * Charts the logged readings of the sensors ticked in a list, with one value axis for each of at
 * most two sensor types. ResetSensorChart fills the list and, in parallel, FChartTraces with one
 * empty slot per item. Ticking an item reads its log and puts a trace in its slot; unticking
 * deletes the trace and may free the axis. The same loading path can produce text lines instead of
 * a trace. SelectSensor moves a selection shared through the data module, so methods select their
 * sensor before they use its properties.
 */
#include "forms/main/TSensorChartPage.h"

#include <QAction>
#include <QListWidget>
#include <QLocale>
#include <QToolButton>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <array>
#include <cmath>

#include "clock/Clock.h"
#include "codepage/CodePage.h"
#include "data/TMsBaseData.h"
#include "datamodule/ItemCatalogue.h"
#include "datamodule/TNauriDataModule.h"
#include "forms/common/Contrast.h"
#include "datetime/DateTimeFormat.h"
#include "forms/common/HourGlass.h"
#include "forms/common/TColor.h"
#include "controls/NumberText.h"
#include "forms/common/TFileDialog.h"
#include "forms/main/ChartTrace.h"
#include "prompt/PromptService.h"
#include "translator/TTranslator.h"
#include "ui_TSensorChartPage.h"

using qyl::mainwindow::TChartTrace;

namespace {

constexpr int kTextChartCaption = 296;
constexpr int kTextThirdType = 297;
constexpr int kTextReadFailed = 298;
constexpr int kFirstNotCharted = 8;  // types 5 (level) and 7 (flood) neither
// Marks a value axis that no sensor type occupies.
constexpr int kNoSensorType = 255;
enum { sfType, sfAddress, sfProbe };  // the fields of DefinizioneSensori

// The traces' colours in turn (0x00BBGGRR).
constexpr qyl::forms::TColor kTraceColors[] = {0x00FFFF, 0x0000FF, 0xFFFFFF, 0x00FF00, 0xFFFF00,
                                               0x000000, 0xFF00FF, 0x000080, 0x800040, 0x8080FF};

// Types below 8 pass, except 5 and 7: 4 and 6 are charted, 5, 7 and 8 are not.
bool IsCharted(int type) { return type != 5 && type != 7 && type < kFirstNotCharted; }

}  // namespace

TSensorChartPage::TSensorChartPage(TPageHost& host, TNauriDataModule& dataModule, QWidget* place,
                                   QAction* exportAction, TFileDialog* saveDialog)
    : TDevicePage(host, dataModule, place),
      ui_(std::make_unique<Ui::TSensorChartPage>()),
      exportAction_(exportAction),
      saveDialog_(saveDialog) {
  ui_->setupUi(this);
  QChart& chart = Chart();
  chart.legend()->setAlignment(Qt::AlignBottom);
  timeAxis_ = new QDateTimeAxis(&chart);
  chart.addAxis(timeAxis_, Qt::AlignBottom);
  // Both value axes are made once and stay with the chart. What changes is axisState_, which says
  // which sensor type holds each axis.
  for (int axis = 0; axis < 2; ++axis) {
    valueAxes_[axis] = new QValueAxis(&chart);
    chart.addAxis(valueAxes_[axis], axis == 0 ? Qt::AlignLeft : Qt::AlignRight);
  }
  ui_->ChartSensori->setRubberBand(QChartView::RectangleRubberBand);
  ui_->ButtonEsportaDati->setDefaultAction(exportAction_);
  ui_->ButtonEsportaDati->hide();
  saveDialog_->DefaultExt = QStringLiteral("txt");
  // The itemChanged signal also fires for changes made in code, so code that alters items blocks
  // the list's signals first.
  connect(ui_->CheckListTracce, &QListWidget::itemChanged, this, &TSensorChartPage::CheckListTracceClickCheck);
  connect(exportAction_, &QAction::triggered, this, &TSensorChartPage::ActionEsportaDatiExecute);
  BindChart(*ui_->ChartSensori);
  // Comes last because it uses the list, the time axis and the value axes set up above.
  ResetSensorChart();
}

// The traces are the page's children; their series went with the chart before them.
TSensorChartPage::~TSensorChartPage() = default;

QChart& TSensorChartPage::Chart() const { return *ui_->ChartSensori->chart(); }

QValueAxis& TSensorChartPage::ValueAxis(int axis) const { return *valueAxes_[axis]; }

// Gives null both for a slot out of range and for a sensor without a trace, so callers need only
// one test.
TChartTrace* TSensorChartPage::Trace(int slot) const {
  const QList<QObject*>& traces = Members().FChartTraces;
  return slot >= 0 && slot < traces.size() ? qobject_cast<TChartTrace*>(traces.at(slot)) : nullptr;
}

const TChartTrace* TSensorChartPage::TraceOf(const QObject* series) const {
  for (int slot = 0; slot < Members().FChartTraces.size(); ++slot)
    if (const TChartTrace* trace = Trace(slot); trace && trace->Owns(series)) return trace;
  return nullptr;
}

bool TSensorChartPage::HasTraces() const { return !Chart().series().isEmpty(); }

// Brings the page back to its starting state, then lists the connected system's sensors. Without a
// connection the list and the chart stay empty.
void TSensorChartPage::ResetSensorChart() {
  TFormMainMembers& m = Members();
  {
    const QSignalBlocker quiet(ui_->CheckListTracce);
    ui_->CheckListTracce->clear();
  }
  axisState_ = {};
  nextTraceColor_ = 0;
  Chart().zoomReset();
  ClearAxisTitles();
  // Slots of unticked sensors hold null, which delete accepts.
  for (QObject* trace : m.FChartTraces) delete trace;
  m.FChartTraces.clear();
  // The short date above the short time. The labels are rich text: their blanks must not break,
  // or the axis takes the whole height and draws nothing.
  const QLocale locale;
  const auto unbroken = [](QString format) { return format.replace(u' ', QChar::Nbsp); };
  timeAxis_->setFormat(unbroken(locale.dateFormat(QLocale::ShortFormat)) + QStringLiteral("<br>") +
                       unbroken(locale.timeFormat(QLocale::ShortFormat)));
  // An empty chart shows today. An axis whose ends meet lays out no labels and no grid, and
  // does not recover when a trace gives it its range.
  const QDateTime midnight(qyl::CurrentClock().Now().date(), QTime(0, 0));
  timeAxis_->setRange(midnight, midnight.addDays(1));

  TNauriDataModule& dm = DataModule();
  if (!dm.IsConnected()) return;
  TMsBaseData* sensors = FindItem(*dm.Master, "DefinizioneSensori");
  TMsBaseData* slaves = FindItem(*dm.Master, "IdentificativiSlave");
  if (!sensors || !slaves) return;
  const int slaveCount = slaves->GetDetectedDimensionX();
  // Setting the flags and check state of an item already in the list would fire itemChanged and
  // run the tick handler before the item has its sensor number and its slot.
  const QSignalBlocker quiet(ui_->CheckListTracce);
  for (int row = 0; row < sensors->GetDetectedDimensionX(); ++row) {
    const int type = static_cast<int>(sensors->GetVectorField(row, sfType));
    const int address = static_cast<int>(sensors->GetVectorField(row, sfAddress));
    // Skipped are sensors whose address lies outside the detected slaves and types that are not
    // charted.
    if (address >= slaveCount || !IsCharted(type)) continue;
    auto* item = new QListWidgetItem(
        dm.GetElementName(address, static_cast<int>(sensors->GetVectorField(row, sfProbe))),
        ui_->CheckListTracce);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    // The sensor's row is stored because skipped sensors shift the list: if sensor 1 is left out,
    // list row 1 stands for sensor 2.
    item->setData(Qt::UserRole, row);
    // One slot per item, appended in the same order, keeps list rows and trace slots on the same
    // index.
    m.FChartTraces.append(nullptr);
  }
}

void TSensorChartPage::CheckListTracceClickCheck(QListWidgetItem* item) {
  const int slot = ui_->CheckListTracce->row(item);
  const int sensor = item->data(Qt::UserRole).toInt();
  TFormMainMembers& m = Members();
  if (item->checkState() == Qt::Checked) {
    const qyl::forms::HourGlass busy;
    if (LoadSensorHistory(sensor, nullptr)) {
      exportAction_->setEnabled(true);
    } else {
      // After a failed load the tick is taken back with signals blocked, or this handler would run
      // again as if the user had unticked the item.
      const QSignalBlocker quiet(ui_->CheckListTracce);
      item->setCheckState(Qt::Unchecked);
    }
    return;
  }
  if (TChartTrace* trace = Trace(slot)) {
    // The axis number is read before the trace that holds it is deleted.
    const int axis = trace->Axis();
    delete trace;
    m.FChartTraces[slot] = nullptr;
    if (!HasTraces()) {
      exportAction_->setEnabled(false);
      Chart().zoomReset();
      ClearAxisTitles();
    } else {
      // Only an automatic axis shrinks to the remaining traces; a range set by hand stays. The
      // time axis is fitted in either case.
      if (axisState_[axis].Automatic) AutoScaleAxis(axis, axisState_[axis].Margin);
      FitTimeAxis();
    }
  }
  // The sensor's axis is freed with the last ticked sensor of its type.
  DataModule().SelectSensor(sensor);
  // Kept in a local variable because the loop below selects other sensors and so changes
  // SelectedSensorType.
  const int type = DataModule().SelectedSensorType;
  for (int row = 0; row < ui_->CheckListTracce->count(); ++row) {
    QListWidgetItem* other = ui_->CheckListTracce->item(row);
    if (other == item || other->checkState() != Qt::Checked) continue;
    DataModule().SelectSensor(other->data(Qt::UserRole).toInt());
    // Another ticked sensor of the same type still needs the axis, so it stays taken.
    if (DataModule().SelectedSensorType == type) return;
  }
  for (int axis = 0; axis < 2; ++axis)
    if (axisState_[axis].SensorType == type) FreeAxis(axis);
}

// Resets the axis to its default state but carries the margin over.
void TSensorChartPage::FreeAxis(int axis) {
  TAxisState& state = axisState_[axis];
  const double margin = state.Margin;
  state = TAxisState{};
  state.Margin = margin;
}

void TSensorChartPage::ClearAxisTitles() {
  for (QValueAxis* axis : valueAxes_) axis->setTitleText(QString());
}

void TSensorChartPage::ShowHistoryError(int code) {
  qyl::Prompt().ShowMessage(qyl::PromptIcon::Error,
                            DataModule().Translator->GetComposedString(kTextReadFailed, QString::number(code)),
                            Text(kTextChartCaption));
}

// Reads one sensor's log and hands it to ShowSensorLog, as a trace when lines is null and as text
// otherwise. False means that a message has been shown and nothing was added.
bool TSensorChartPage::LoadSensorHistory(int sensor, QStringList* lines) {
  TNauriDataModule& dm = DataModule();
  dm.SelectSensor(sensor);
  const int type = dm.SelectedSensorType;
  std::array<TAxisState, 2>& axes = axisState_;
  // Refuses a third type before the log is read. With types 1 and 2 on the axes, a sensor of type
  // 3 is turned away while another of type 2 is accepted. Text output needs no axis and skips the
  // test.
  if (!lines && axes[0].SensorType != kNoSensorType && axes[1].SensorType != kNoSensorType &&
      axes[0].SensorType != type && axes[1].SensorType != type) {
    qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, Text(kTextThirdType), Text(kTextChartCaption));
    return false;
  }
  const qyl::mainwindow::TSensorLog log = qyl::mainwindow::ReadSelectedSensorLog(dm);
  if (log.error != 0) {
    ShowHistoryError(log.error);
    return false;
  }
  ShowSensorLog(sensor, log, lines);
  return true;
}

void TSensorChartPage::ShowSensorLog(int sensor, const qyl::mainwindow::TSensorLog& log, QStringList* lines) {
  TNauriDataModule& dm = DataModule();
  // Selected here as well, since the names, unit and limits used below all belong to the selected
  // sensor.
  dm.SelectSensor(sensor);
  const int type = dm.SelectedSensorType;
  std::array<TAxisState, 2>& axes = axisState_;
  if (lines) {
    // The readings are written in the reverse of their order in the log, one line each with date,
    // time and value separated by tabs. Missing readings give no line.
    for (auto reading = log.readings.rbegin(); reading != log.readings.rend(); ++reading)
      if (!reading->missing)
        lines->append(qyl::forms::FormatDateTime(QStringLiteral("ddddd\thh:nn:ss"), ToQDateTime(reading->time)) +
                      QLatin1Char('\t') + qyl::controls::FormatGeneral(reading->value));
    return;
  }

  const int codePage = dm.Translator->CodePage();
  int axis = axes[0].SensorType == type ? 0 : axes[1].SensorType == type ? 1 : -1;
  if (axis < 0) {
    // The left axis is used first. LoadSensorHistory has already refused a third type, so on that
    // path the right axis is free if the left one is taken.
    axis = axes[0].SensorType == kNoSensorType ? 0 : 1;
    axes[axis].SensorType = type;
    axes[axis].Unit = qyl::DecodeCodePage(dm.SelectedSensorUnitText, codePage);
    // A share of the end values: 0.01 adds 1 % beyond them for types 4 and 6, 0.1 adds 10 % for
    // the others.
    axes[axis].Margin = type == 4 || type == 6 ? 0.01 : 0.1;
    axes[axis].Decimals = static_cast<int>(dm.GetSensorLimit(qyl::datamodule::slDecimals));
  }
  QChart& chart = Chart();
  chart.zoomReset();
  chart.legend()->hide();
  // A reference, so that the step to the next colour is remembered for the next trace. After the
  // tenth colour the sequence starts again.
  int& colour = nextTraceColor_;
  // The trace keeps its colour's hue, dark or light enough to show on the chart.
  const QColor traceColour = qyl::forms::ReadableOn(qyl::forms::ToQColor(kTraceColors[colour]), chart.backgroundBrush());
  auto* trace = new TChartTrace(type, axis, traceColour, this);
  colour = (colour + 1) % static_cast<int>(std::size(kTraceColors));
  for (const qyl::mainwindow::TLogReading& reading : log.readings)
    reading.missing ? trace->AddNullPoint(reading.time) : trace->AddPoint(reading.time, reading.value);
  // The trace goes to the slot of the sensor's item (the one ticked, whichever is selected).
  for (int slot = 0; slot < ui_->CheckListTracce->count(); ++slot) {
    if (ui_->CheckListTracce->item(slot)->data(Qt::UserRole).toInt() != sensor) continue;
    // A trace already in the slot is deleted before it is replaced, so loading a sensor again does
    // not draw it twice.
    delete Trace(slot);
    Members().FChartTraces[slot] = trace;
    break;
  }

  QValueAxis& valueAxis = ValueAxis(axis);
  // The range is noted before plotting so that a manual axis can be given it back afterwards,
  // whatever attaching the series does to it.
  const double min = valueAxis.min(), max = valueAxis.max();
  trace->Plot(chart, *timeAxis_, valueAxis,
              dm.GetElementName(dm.SelectedSensorAddress, dm.SelectedSensorProbe) + QStringLiteral(" (") +
                  axes[axis].Unit + QLatin1Char(')'));
  valueAxis.setTitleText(qyl::DecodeCodePage(dm.SelectedSensorTypeName, codePage) + QStringLiteral(" (") +
                         axes[axis].Unit + QLatin1Char(')'));
  if (axes[axis].Automatic)
    AutoScaleAxis(axis, axes[axis].Margin);
  else
    valueAxis.setRange(min, max);
  FitTimeAxis();

  chart.legend()->show();
}

// Fits one value axis to the readings of all its traces, widened at both ends by the margin.
void TSensorChartPage::AutoScaleAxis(int axis, double margin) {
  QValueAxis& valueAxis = ValueAxis(axis);
  valueAxis.setVisible(true);
  Chart().zoomReset();
  std::optional<std::pair<double, double>> range;
  for (int slot = 0; slot < Members().FChartTraces.size(); ++slot) {
    const TChartTrace* trace = Trace(slot);
    // A trace on the other axis, or one without any values, adds nothing to the range.
    const auto values = trace && trace->Axis() == axis ? trace->ValueRange() : std::nullopt;
    if (values)
      range = range ? std::pair{std::min(range->first, values->first), std::max(range->second, values->second)}
                    : values;
  }
  // With no values at all the axis keeps its present range.
  if (!range) return;
  // The absolute value makes the margin point outwards for negative ends too: readings from -10 to
  // 20 with margin 0.1 give -11 to 22. Without it the lower end would become -9 and cut readings
  // off.
  const double newMax = range->second + margin * std::abs(range->second);
  const double newMin = range->first - margin * std::abs(range->first);
  // The axis never holds a minimum above its maximum between the two steps.
  if (newMax > valueAxis.min()) {
    valueAxis.setMax(newMax);
    valueAxis.setMin(newMin);
  } else {
    valueAxis.setMin(newMin);
    valueAxis.setMax(newMax);
  }
}

// Spans the earliest to the latest time over the traces of both value axes, since they share this
// one time axis.
void TSensorChartPage::FitTimeAxis() {
  std::optional<std::pair<TDateTime, TDateTime>> range;
  for (int slot = 0; slot < Members().FChartTraces.size(); ++slot) {
    const TChartTrace* trace = Trace(slot);
    const auto times = trace ? trace->TimeRange() : std::nullopt;
    if (times)
      range = range ? std::pair{std::min(range->first, times->first), std::max(range->second, times->second)} : times;
  }
  // Without any times the axis keeps the range it has, such as the one-day range set by
  // ResetSensorChart.
  if (range)
    timeAxis_->setRange(ToQDateTime(range->first), ToQDateTime(range->second));
}
