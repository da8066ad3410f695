// The sensor history chart against a simulated sensor module with two logged probes (history
// profile): ticking reads and plots a log, the types share two axes, the export, the axis range
// dialog and the logging period handlers.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QLocale>
#include <QScrollArea>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <cmath>

#include "bus/QylBusWire.h"
#include "data/TBaseTransformation.h"
#include "data/TQylDataList.h"
#include "forms/common/Contrast.h"
#include "datetime/DateTimeFormat.h"
#include "forms/main/ChartTrace.h"
#include "forms/main/SensorLog.h"
#include "forms/main/SensorPeriod.h"
#include "forms/main/TFormRangeAsse.h"
#include "forms/main/TSensorChartPage.h"
#include "tests/forms/main/SimWindowFixture.h"
#include "ui_TFormRangeAsse.h"
#include "ui_TSensorChartPage.h"

using qyl::mainwindow::TChartTrace;

namespace {

// Checks the way from a logged probe to the chart: the simulator is given raw log items, ticking a
// list entry makes the page read and convert them, and the tests inspect the trace, its axis and
// the messages. List row, trace slot and sensor number are the same index. Two value axes are
// shared by sensor type, so the order of ticking decides which type gets which axis. Log items can
// be replaced before or after connecting, since plotting and exporting both read the module anew.
// Tests that need pixel positions show the window first.
constexpr uint8_t kModule = 3;
constexpr uint16_t kInstants = 2, kIntervals = 3, kProbePeriods = 5, kRing0 = 10;
constexpr uint16_t kMainPeriods = 25, kSensorDefinitions = 11;
constexpr int kLogCommand = 129;
// The order is that of the sensor definitions in the history profile, and the values are used
// directly as list rows and trace slots.
enum Row { rowPh, rowTemperature, rowRedox, rowConductivity };
// A TDateTime counts in days, so this factor turns seconds into its unit.
constexpr double kSecond = 1.0 / 86400;

// Packs each value into its given width, low byte first: {1800, 3} becomes 0x08, 0x07, 0x00. Bits
// above the width are dropped.
qyl::sim::Bytes Little(std::initializer_list<std::pair<int, int>> values) {
  qyl::sim::Bytes bytes;
  for (const auto& [value, width] : values)
    for (int i = 0; i < width; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
  return bytes;
}

class ChartTest : public SimWindowTest {
 protected:
  const char* ProfileName() const override { return "history"; }

  void Connect() {
    SimWindowTest::Connect();
    Find<QAction>("ActionGrafico")->trigger();
  }
  TSensorChartPage& Page() const { return *window->ChartPage; }
  QListWidget& List() const { return *Page().Form().CheckListTracce; }
  void Tick(int row, bool on) { List().item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked); }
  bool Ticked(int row) const { return List().item(row)->checkState() == Qt::Checked; }
  // An empty slot and a slot past the list both give a null pointer, so a test can ask for a trace
  // that was not plotted.
  TChartTrace* Trace(int slot) const { return qobject_cast<TChartTrace*>(window->Members().FChartTraces.value(slot)); }
  const TAxisState& Axis(int axis) const { return window->ChartPage->AxisState(axis); }
  // The chart lists its vertical axes left first, so index 0 here pairs with Axis(0) and index 1
  // with Axis(1).
  QValueAxis& ValueAxis(Qt::Alignment side) const {
    return *qobject_cast<QValueAxis*>(Page().Chart().axes(Qt::Vertical).at(side == Qt::AlignLeft ? 0 : 1));
  }
  // Probe 0's log as given: the last reading at 12:00:00 of day 9000 in slot 2, every 1800 s,
  // the raw reading 800 + slot, slots 0 to 2 without a reading.
  void GiveProbe0Log(int lastIndex = 2) {
    qyl::sim::Bytes instants = Little({{43200, 3}, {9000, 2}, {lastIndex, 2}});
    instants.resize(4 * 7);
    ASSERT_TRUE(engine->SetItemContents(kModule, kInstants, instants));
    ASSERT_TRUE(engine->SetItemContents(kModule, kIntervals, Little({{1800, 3}, {600, 3}, {0, 3}, {0, 3}})));
    qyl::sim::Bytes ring;
    for (int slot = 0; slot < 100; ++slot) {
      const qyl::sim::Bytes raw = Little({{slot <= 2 ? 0x8000 : 800 + slot, 2}});
      ring.insert(ring.end(), raw.begin(), raw.end());
    }
    ASSERT_TRUE(engine->SetItemContents(kModule, kRing0, ring));
  }
  // Converts a raw value with the module's own transformation, so the expected values follow the
  // sensor's settings. It changes the module's selected sensor, and 0 is the success code.
  double Transformed(int sensor, int raw) {
    module->SelectSensor(sensor);
    double value = 0;
    EXPECT_EQ(module->SelectedSensorTransformation->Transform(raw, &value), 0);
    return value;
  }
  // The mouse handlers take positions in the view, while plot areas and points are given in chart
  // coordinates, so the point goes through the scene.
  QPoint ViewPosition(QPointF chartPosition) const {
    QChart& chart = Page().Chart();
    return Page().Form().ChartSensori->mapFromScene(chart.mapToScene(chartPosition));
  }
  void ShowWindow() {
    window->resize(1000, 700);
    window->show();
    // Pending events must run before the plot area has its final size, or the positions computed
    // from it would be off.
    QApplication::processEvents();
  }

  QTemporaryDir folder;
};

TEST(SensorLog, PointsShownForAnInterval) {
  struct Case {
    int interval, ring, points;
  } cases[] = {{1800, 100, 48}, {10800, 100, 56}, {43200, 100, 60}, {600, 100, 100},
               {1800, 20, 20},  {0, 720, 720},    {43200, 0, 0}};
  // Three intervals stand for a fixed span: 48 * 1800 s is one day, 56 * 10800 s is seven and 60 *
  // 43200 s is thirty. The intervals 600 and 0 take the whole ring, and a ring of 20 readings
  // limits a day to 20.
  for (const Case& c : cases)
    EXPECT_EQ(qyl::mainwindow::HistoryPointCount(c.interval, c.ring), c.points) << c.interval << " " << c.ring;
}

TEST_F(ChartTest, TickedSensorsArePlottedBackFromTheirLastReadingOneTypePerAxis) {
  GiveProbe0Log();
  Connect();
  ASSERT_EQ(List().count(), 4);
  EXPECT_EQ(List().item(rowPh)->text(), "Probes");
  EXPECT_EQ(List().item(rowTemperature)->text(), "Tank");
  EXPECT_EQ(window->Members().FChartTraces, QList<QObject*>(4, nullptr));

  // Clearing here leaves the requests caused by the tick alone in the log.
  engine->ClearRequestLog();
  Tick(rowPh, true);
  ASSERT_NE(Trace(rowPh), nullptr) << (prompt.Messages().isEmpty() ? "" : prompt.Messages().constLast().text.toStdString());
  // The log command {5} goes first, then the ring, the instants and the intervals are read.
  const std::vector<qyl::sim::SimRequest> log = engine->RequestLog();
  const auto command = std::find_if(log.begin(), log.end(), [](const qyl::sim::SimRequest& r) {
    return r.device == kModule && r.subCode == kLogCommand;
  });
  ASSERT_NE(command, log.end());
  EXPECT_EQ(command->payload, (qyl::sim::Bytes{0, kLogCommand, 5}));
  // The search starts at the command, so a read made before it would not count: the module has to
  // be told to provide the log first.
  for (uint16_t item : {kRing0, kInstants, kIntervals})
    EXPECT_TRUE(std::any_of(command, log.end(), [item](const qyl::sim::SimRequest& r) { return r.item == item; }))
        << item;

  // 48 readings every 30 minutes back from the last one, ring index 2, 1, 0, 99, 98 ...; the
  // three newest are gaps at 0.
  const std::vector<qyl::mainwindow::TChartPoint>& points = Trace(rowPh)->Points();
  ASSERT_EQ(points.size(), 48u);
  // Day 9000 counted from 1 January 2000 is 22 August 2024, and 0.5 is noon. The tolerance of 1e-7
  // days below is less than a hundredth of a second.
  const TDateTime last = EncodeDate(2024, 8, 22) + 0.5;
  for (size_t k = 0; k < points.size(); ++k) EXPECT_NEAR(points[k].time, last - k * 1800 * kSecond, 1e-7) << k;
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_TRUE(points[k].null) << k;
    EXPECT_EQ(points[k].value, 0) << k;
  }
  EXPECT_FALSE(points[3].null);
  // Point k comes from slot 2 - k, wrapped into the ring of 100. Point 3 is slot 99 with raw 899,
  // and point 47 is slot 55 with raw 855.
  EXPECT_DOUBLE_EQ(points[3].value, Transformed(rowPh, 899));
  EXPECT_DOUBLE_EQ(points[47].value, Transformed(rowPh, 855));
  ASSERT_EQ(Trace(rowPh)->Series().size(), 1);
  // The 48 points less the three gaps leave 45. All gaps lie at one end, so the line is not split
  // into several series.
  EXPECT_EQ(Trace(rowPh)->Series().at(0)->count(), 45);
  EXPECT_TRUE(Find<QAction>("ActionEsportaDati")->isEnabled());

  // pH on the left with the margin 0.1 on each side.
  EXPECT_EQ(Axis(0).SensorType, 1);
  EXPECT_EQ(Axis(0).Margin, 0.1);
  // The margin is a share of the value's size, added outside the range. The gaps count neither as
  // points nor as 0 here, or the minimum would drop to 0.
  const double low = Transformed(rowPh, 855), high = Transformed(rowPh, 899);
  EXPECT_NEAR(ValueAxis(Qt::AlignLeft).max(), high + 0.1 * std::abs(high), 1e-9);
  EXPECT_NEAR(ValueAxis(Qt::AlignLeft).min(), low - 0.1 * std::abs(low), 1e-9);

  // The temperature on the right: 600 s, so its whole ring.
  List().setCurrentRow(rowPh);
  Tick(rowTemperature, true);
  ASSERT_NE(Trace(rowTemperature), nullptr);
  EXPECT_EQ(Trace(rowTemperature)->Points().size(), 720u);
  EXPECT_EQ(Trace(rowTemperature)->Axis(), 1);
  EXPECT_EQ(Axis(1).SensorType, 0);
  EXPECT_EQ(Trace(rowPh)->Points().size(), 48u) << "stored at the ticked item's slot, not the selected one's";

  // A third type is refused.
  Tick(rowRedox, true);
  ASSERT_EQ(prompt.Messages().size(), 1);
  EXPECT_EQ(prompt.Messages()[0].text, Text(297));
  EXPECT_EQ(prompt.Messages()[0].caption, Text(296));
  // The page takes the tick back itself, so the list keeps matching the traces.
  EXPECT_FALSE(Ticked(rowRedox));
  EXPECT_EQ(Trace(rowRedox), nullptr);

  // Unticking an item that is not the selected one frees its own trace and its axis.
  List().setCurrentRow(rowTemperature);
  Tick(rowPh, false);
  EXPECT_EQ(Trace(rowPh), nullptr);
  EXPECT_NE(Trace(rowTemperature), nullptr);
  // 255 marks an axis without a sensor type. The margin keeps its value and is no sign that the
  // axis is in use.
  EXPECT_EQ(Axis(0).SensorType, 255);
  EXPECT_EQ(Axis(0).Margin, 0.1);
  EXPECT_TRUE(Find<QAction>("ActionEsportaDati")->isEnabled());

  Tick(rowTemperature, false);
  EXPECT_TRUE(Page().Chart().series().isEmpty());
  EXPECT_FALSE(Find<QAction>("ActionEsportaDati")->isEnabled());
  EXPECT_EQ(Axis(1).SensorType, 255);
  EXPECT_TRUE(ValueAxis(Qt::AlignLeft).titleText().isEmpty());

  // The first free axis takes the next type.
  Tick(rowTemperature, true);
  EXPECT_EQ(Trace(rowTemperature)->Axis(), 0);
  EXPECT_EQ(Axis(0).SensorType, 0);
  // The count is still 1 from the refused third type, so this tick raised no message.
  EXPECT_EQ(prompt.Messages().size(), 1);
}

TEST_F(ChartTest, EveryTraceColourKeepsItsHueAndShowsOnTheChart) {
  // The ten trace colours in turn: yellow, red, white, lime, cyan, black, fuchsia, maroon, purple, light red.
  const QColor designed[] = {{255, 255, 0}, {255, 0, 0},   {255, 255, 255}, {0, 255, 0}, {0, 255, 255},
                             {0, 0, 0},     {255, 0, 255}, {128, 0, 0},     {64, 0, 128}, {255, 128, 128}};
  GiveProbe0Log();
  Connect();
  // The chart's background: a colour or a gradient's stops.
  const QBrush brush = Page().Chart().backgroundBrush();
  QList<QColor> background = {brush.color()};
  // With a gradient the brush colour is not what is painted, so each stop is taken as a background
  // the trace must stand out from.
  if (brush.gradient()) {
    background.clear();
    for (const QGradientStop& stop : brush.gradient()->stops()) background << stop.second;
  }
  for (int index = 0; index < 10; ++index) {
    // Setting the index before each tick picks the colour of the next trace, and unticking at the
    // end of the loop frees the slot for the next round.
    window->ChartPage->SetNextTraceColor(index);
    Tick(rowPh, true);
    ASSERT_NE(Trace(rowPh), nullptr) << index;
    const QColor colour = Trace(rowPh)->Color();
    for (const QColor& under : background)
      EXPECT_GE(qyl::forms::ContrastRatio(colour, under), qyl::forms::kTextContrast) << index << " on " << under.name().toStdString();
    // Black and white have no hue to keep. The coloured ones may be made lighter or darker for
    // contrast, but their hue may move by 2 degrees at most.
    if (designed[index].hslSaturation() > 0) {
      EXPECT_NEAR(colour.hslHue(), designed[index].hslHue(), 2) << index;
    }
    ASSERT_FALSE(Trace(rowPh)->Series().isEmpty()) << index;
    EXPECT_EQ(Trace(rowPh)->Series().constFirst()->color(), colour) << index;
    Tick(rowPh, false);
  }
}

TEST_F(ChartTest, ConductivityAndDensityAxesTakeTheNarrowMargin) {
  // Probe 1 made a conductivity probe: rows (type, address, probe).
  qyl::sim::Bytes rows{1, 3, 0, 4, 3, 1, 2, 3, 2, 4, 3, 3};
  // The definitions table has 16 rows of three bytes, and the rows after the first four are filled
  // with 255. It is set before connecting, so that the module is connected with the new type 4 in
  // row 1.
  rows.resize(16 * 3, 255);
  ASSERT_TRUE(engine->SetItemContents(0, kSensorDefinitions, rows));
  Connect();
  Tick(rowTemperature, true);
  ASSERT_NE(Trace(rowTemperature), nullptr);
  EXPECT_EQ(Axis(0).SensorType, 4);
  EXPECT_EQ(Axis(0).Margin, 0.01);
  // The range is optional and is read here after the trace is known to exist. It gives the limits
  // without margin, to which one hundredth is added.
  const auto [low, high] = *Trace(rowTemperature)->ValueRange();
  EXPECT_NEAR(ValueAxis(Qt::AlignLeft).max(), high + 0.01 * std::abs(high), 1e-9);
  EXPECT_NEAR(ValueAxis(Qt::AlignLeft).min(), low - 0.01 * std::abs(low), 1e-9);
}

TEST_F(ChartTest, TheExportButtonStandsUnderTheChartsRightEndWhileThePageShows) {
  Connect();
  ShowWindow();
  Tick(rowTemperature, true);
  // Leaving the page and coming back makes it place the button again, and the posted events are
  // delivered so that the geometry read below is the final one.
  Find<QAction>("ActionVisualizzazione")->trigger();
  Find<QAction>("ActionGrafico")->trigger();
  QCoreApplication::sendPostedEvents();
  QToolButton& button = *Page().Form().ButtonEsportaDati;
  const QRect chart = Page().Form().ChartSensori->geometry();
  EXPECT_TRUE(button.isVisible());
  EXPECT_TRUE(Find<QAction>("ActionEsportaDati")->isEnabled());
  // Both geometries are relative to the parent, so they can be compared only while the parent is
  // the same.
  EXPECT_EQ(button.parentWidget(), Page().Form().ChartSensori->parentWidget());
  EXPECT_EQ(button.geometry().right(), chart.right());
  EXPECT_GT(button.y(), chart.bottom()) << "clear of the chart's frame";
  Find<QAction>("ActionVisualizzazione")->trigger();
  EXPECT_FALSE(button.isVisible());
  EXPECT_FALSE(Find<QAction>("ActionEsportaDati")->isEnabled());
}

TEST_F(ChartTest, AFailedReadReportsItsCodeAndPlotsNothing) {
  GiveProbe0Log(100);  // a ring index past the ring
  Connect();
  struct Case {
    int row;
    const char* code;
  } cases[] = {{rowPh, "5"}, {rowConductivity, "4"}};  // probe 3 keeps no log
  // Both failures run on one connection: a log index outside the ring gives code 5, a probe
  // without a log gives 4. After each the tick, slot, axis and export must be back as before it.
  for (const Case& c : cases) {
    const qsizetype before = prompt.Messages().size();
    Tick(c.row, true);
    ASSERT_EQ(prompt.Messages().size(), before + 1) << c.code;
    EXPECT_EQ(prompt.Messages().constLast().text, module->Translator->GetComposedString(298, c.code));
    EXPECT_EQ(prompt.Messages().constLast().caption, Text(296));
    EXPECT_FALSE(Ticked(c.row));
    EXPECT_EQ(Trace(c.row), nullptr);
    EXPECT_TRUE(Page().Chart().series().isEmpty());
    EXPECT_EQ(Axis(0).SensorType, 255);
    EXPECT_FALSE(Find<QAction>("ActionEsportaDati")->isEnabled());
  }
  EXPECT_TRUE(module->IsConnected());
  // Error reporting must be on again after the failed reads, or later errors of the module would
  // go unseen.
  EXPECT_TRUE(module->QylDataList->ErrorsEnabled);
}

TEST_F(ChartTest, TheTextExportListsTheTickedSensorsOldestFirstAndAFailedOneKeepsTheOldFile) {
  // A default-constructed QLocale copies the current default, which is put back at the end. The C
  // locale keeps the number and date format of the export equal to the stored file.
  const QLocale locale;
  QLocale::setDefault(QLocale::c());
  GiveProbe0Log();
  Connect();
  Tick(rowPh, true);
  clock.SetNow(QDateTime(QDate(2026, 12, 17), QTime(14, 5)));
  const QString file = folder.filePath("history.txt");
  prompt.QueueFileName(file);
  Find<QAction>("ActionEsportaDati")->trigger();
  ASSERT_EQ(prompt.FileDialogs().size(), 1);
  EXPECT_EQ(prompt.FileDialogs()[0].fileName, "OZT17-12-26_14-05");
  EXPECT_EQ(prompt.FileDialogs()[0].defaultSuffix, "txt");
  ASSERT_EQ(prompt.Messages().size(), 1);
  EXPECT_EQ(prompt.Messages()[0].text, Text(468));
  QFile written(file), golden(QStringLiteral(QYL_SOURCE_DIR "/tests/forms/main/golden/history-export.txt"));
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll().toStdString(), golden.readAll().toStdString());

  // The trace is already plotted, but the export reads the log again and now fails. That adds two
  // messages to the first export's one: the read code and then the failed export.
  GiveProbe0Log(100);
  prompt.QueueFileName(file);
  Find<QAction>("ActionEsportaDati")->trigger();
  ASSERT_EQ(prompt.Messages().size(), 3);
  EXPECT_EQ(prompt.Messages()[1].text, module->Translator->GetComposedString(298, "5"));
  EXPECT_EQ(prompt.Messages()[2].text, Text(467));
  EXPECT_EQ(prompt.Messages()[2].caption, Text(393));
  written.close();
  // The golden file was read to its end above, so it is rewound before the second comparison.
  golden.seek(0);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), golden.readAll()) << "the old file stays";
  QLocale::setDefault(locale);
}

// The chosen filter decides what is written; the proposed name, kept, gets its extension.
TEST_F(ChartTest, TheExportWritesWhatTheChosenFilterSaysUnderItsExtension) {
  Connect();
  ShowWindow();
  Tick(rowTemperature, true);
  clock.SetNow(QDateTime(QDate(2026, 12, 17), QTime(14, 5)));
  const QString kept = folder.filePath("OZT17-12-26_14-05");
  // The second argument is the filter the user picks, here the image. The name has no extension,
  // so the one on disk must come from the filter.
  prompt.QueueFileName(kept, 1);
  Find<QAction>("ActionEsportaDati")->trigger();
  ASSERT_EQ(prompt.Messages().size(), 1);
  EXPECT_EQ(prompt.Messages()[0].text, Text(468));
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"OZT17-12-26_14-05.bmp"});
  const QImage image(kept + ".bmp", "BMP");
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), Page().Form().ChartSensori->size());

  prompt.QueueFileName(kept);  // the dialog starts with the filter chosen last
  Find<QAction>("ActionEsportaDati")->trigger();
  ASSERT_EQ(prompt.FileDialogs().size(), 2);
  EXPECT_EQ(prompt.FileDialogs()[1].filterIndex, 1);
  prompt.QueueFileName(kept, 0);
  Find<QAction>("ActionEsportaDati")->trigger();
  // The dialog was still offered filter 1, as this is recorded before the choice of 0 takes
  // effect.
  EXPECT_EQ(prompt.FileDialogs()[2].filterIndex, 1);
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files),
            (QStringList{"OZT17-12-26_14-05.bmp", "OZT17-12-26_14-05.txt"}));
  QFile text(kept + ".txt");
  ASSERT_TRUE(text.open(QIODevice::ReadOnly));
  EXPECT_TRUE(text.readLine().startsWith("Pellumar Quorin"));
}

TEST_F(ChartTest, AClickBesideThePlotPicksAnAxisWhoseRangeTheDialogSets) {
  Connect();
  ShowWindow();
  Tick(rowPh, true);
  Tick(rowTemperature, true);
  QChartView& view = *Page().Form().ChartSensori;
  const QRectF plot = Page().Chart().plotArea();
  struct Case {
    QPointF at;
    int axis;
  } cases[] = {{{plot.left() - 5, plot.center().y()}, 0},
               {{plot.right() + 5, plot.center().y()}, 1},
               {plot.center(), -1},
               {{plot.center().x(), plot.bottom() + 5}, -1}};
  for (const Case& c : cases) {
    Page().ChartSensoriClickAxis(view, ViewPosition(c.at));
    EXPECT_EQ(window->ChartPage->ClickedAxis(), c.axis) << c.at.x() << "," << c.at.y();
  }
  Page().ChartSensoriClickAxis(*Form().Chart1, ViewPosition(cases[0].at));
  EXPECT_EQ(window->ChartPage->ClickedAxis(), -1) << "the log page's chart has no axis of the history";

  // The mouse stays on the left axis: its range is set by hand.
  Page().ChartSensoriClickAxis(view, ViewPosition(cases[0].at));
  // A move that stays on the axis keeps the click, and the double click relies on it to know which
  // axis to set.
  Page().ChartSensoriMouseMove(view, ViewPosition(cases[0].at));
  prompt.QueueDialog("TFormRangeAsse", [](QDialog& dialog) {
    auto& form = static_cast<TFormRangeAsse&>(dialog).Form();
    EXPECT_TRUE(form.CheckAutomatico->isChecked());
    EXPECT_FALSE(form.EditMax->isEnabled());
    form.CheckManuale->click();
    EXPECT_TRUE(form.EditMax->isEnabled());
    form.EditMax->SetDouble(9);
    form.EditMin->SetDouble(7);
    form.ButtonOk->click();
  });
  Page().ChartSensoriDblClick();
  // The double click uses up the stored axis, so a further one needs a new click.
  EXPECT_EQ(window->ChartPage->ClickedAxis(), -1);
  EXPECT_FALSE(Axis(0).Automatic);
  EXPECT_EQ(ValueAxis(Qt::AlignLeft).max(), 9);
  EXPECT_EQ(ValueAxis(Qt::AlignLeft).min(), 7);

  // Moving off the axis forgets the click; back on it, automatic again.
  Page().ChartSensoriClickAxis(view, ViewPosition(cases[0].at));
  // The dialog count below stays at 1, which shows that the double click after this move opened
  // nothing.
  Page().ChartSensoriMouseMove(view, ViewPosition(plot.center()));
  Page().ChartSensoriDblClick();
  EXPECT_EQ(prompt.Dialogs().size(), 1);
  Page().ChartSensoriClickAxis(view, ViewPosition(cases[0].at));
  prompt.QueueDialog("TFormRangeAsse", [](QDialog& dialog) {
    auto& form = static_cast<TFormRangeAsse&>(dialog).Form();
    EXPECT_TRUE(form.CheckManuale->isChecked());
    EXPECT_EQ(form.EditMax->GetDouble(), 9);
    form.CheckAutomatico->click();
    form.ButtonOk->click();
  });
  Page().ChartSensoriDblClick();
  EXPECT_TRUE(Axis(0).Automatic);
  // The readings reach above the manual maximum of 9, so a larger maximum proves that the range
  // was computed again.
  EXPECT_GT(ValueAxis(Qt::AlignLeft).max(), 9);
}

TEST_F(ChartTest, ThePointUnderTheMouseShowsItsTimeAndValue) {
  GiveProbe0Log();
  Connect();
  ShowWindow();
  Tick(rowPh, true);
  QChartView& view = *Page().Form().ChartSensori;
  QLineSeries& series = *Trace(rowPh)->Series().at(0);
  // The series runs from oldest to newest, the reverse of Points(). Its last point is the fourth
  // reading, three half hours before 12:00 because of the gaps, hence 10:30 below.
  const QPointF newest = series.at(series.count() - 1);
  // The position depends on the axes the series is attached to, so the series is passed along.
  Page().ChartSensoriMouseMove(view, ViewPosition(Page().Chart().mapToPosition(newest, &series)));
  const QString hint = view.toolTip();
  EXPECT_TRUE(hint.startsWith(module->Translator->GetComposedString(
      217, qyl::forms::FormatDateTime("c", QDateTime(QDate(2024, 8, 22), QTime(10, 30))))))
      << hint.toStdString();
  EXPECT_TRUE(hint.contains("\n" + Text(218) + " : ")) << hint.toStdString();
  EXPECT_TRUE(hint.endsWith(" " + Axis(0).Unit)) << hint.toStdString();
  Page().ChartSensoriMouseMove(view, ViewPosition(Page().Chart().plotArea().topLeft() + QPointF(1, 1)));
  EXPECT_TRUE(view.toolTip().isEmpty());
}

TEST_F(ChartTest, TheRangeDialogRefusesAManualMinimumNotBelowTheMaximumOnOkOnly) {
  TFormRangeAsse dialog;
  auto& form = dialog.Form();
  EXPECT_EQ(dialog.windowTitle(), Text(382));
  form.CheckManuale->click();
  form.EditMax->SetDouble(5);
  // Equal limits are the edge case: an axis from 5 to 5 would have no height, so the minimum must
  // be truly below the maximum.
  form.EditMin->SetDouble(5);
  form.ButtonOk->click();
  // A QDialog that has not been closed also reports Rejected, so the message is the real sign of
  // the refusal.
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  ASSERT_EQ(prompt.Messages().size(), 1);
  EXPECT_EQ(prompt.Messages()[0].text, Text(388));
  EXPECT_EQ(prompt.Messages()[0].caption, Text(382));
  form.ButtonAnnulla->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(prompt.Messages().size(), 1) << "Cancel always closes";
  form.EditMin->SetDouble(4);
  form.ButtonOk->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(ChartTest, APeriodTabShowsTheProbesPeriodAndAChoiceIsWrittenAfterYes) {
  ASSERT_TRUE(engine->SetItemContents(kModule, kProbePeriods, Little({{168, 2}, {24, 2}, {24, 2}, {24, 2}})));
  Connect();
  QTabBar tabs;
  tabs.addTab("pH");
  // The tab data holds the sensor type, so the pH tab is type 1 and the temperature tab type 0
  // whatever their order.
  tabs.setTabData(0, 1);
  tabs.addTab("Temperature");
  tabs.setTabData(1, 0);
  QComboBox combo;
  combo.addItems({"day", "week", "month"});
  TabPeriodoSensoriChange(*module, tabs, combo);
  ASSERT_EQ(prompt.Messages().size(), 1);
  const auto composed = [this](int id, int value) {
    return module->Translator->GetComposedString(id, QString::number(value));
  };
  // The message appears because the periods differ: probe 1 in the text, stored as index 0, has
  // 168 while the main unit has 24 for its type. The box follows the probe and shows the week.
  EXPECT_EQ(prompt.Messages()[0].text, composed(763, 3) + composed(764, 1) + composed(765, 168) + composed(766, 24));
  EXPECT_EQ(prompt.Messages()[0].caption, Text(139));
  EXPECT_EQ(combo.currentIndex(), 1);

  int refills = 0;
  const auto refill = [&refills, &tabs] {
    ++refills;
    // The refill moves the tab bar on purpose, so that the check for tab 0 after No proves that
    // the handler puts the user's tab back.
    tabs.setCurrentIndex(1);
  };
  const auto writes = [this](uint8_t device, uint16_t item) {
    std::vector<qyl::sim::SimRequest> found;
    for (const qyl::sim::SimRequest& r : engine->RequestLog())
      if (r.device == device && r.item == item && (r.command == qyl::wire::kCmdWriteData || r.command == qyl::wire::kCmdWriteBlock)) found.push_back(r);
    return found;
  };
  engine->ClearRequestLog();
  prompt.QueueAnswer(qyl::pbNo);
  ComboPeriodoGraficoChange(*module, tabs, combo, refill);
  ASSERT_EQ(prompt.Questions().size(), 1);
  EXPECT_EQ(prompt.Questions()[0].text, module->Translator->GetComposedString(377, "pH"));
  EXPECT_EQ(prompt.Questions()[0].caption, Text(378));
  EXPECT_EQ(prompt.Questions()[0].defaultButton, qyl::pbNo);
  EXPECT_EQ(refills, 1);
  EXPECT_EQ(tabs.currentIndex(), 0);
  EXPECT_TRUE(writes(0, kMainPeriods).empty());

  // Yes on the temperature tab: one week for the type and its probe 1.
  tabs.setCurrentIndex(1);
  prompt.QueueAnswer(qyl::pbYes);
  combo.setCurrentIndex(1);
  ComboPeriodoGraficoChange(*module, tabs, combo, refill);
  EXPECT_EQ(refills, 1);
  const qyl::sim::Bytes main = engine->ItemContents(0, kMainPeriods);
  EXPECT_EQ(main[0], 168);
  EXPECT_EQ(main[1], 24) << "another type's period stays";
  // One week is 168 hours and goes to the type in the main unit and to temperature probe 1 in the
  // module. The other probes keep their periods.
  EXPECT_EQ(engine->ItemContents(kModule, kProbePeriods), Little({{168, 2}, {168, 2}, {24, 2}, {24, 2}}));
  EXPECT_EQ(writes(0, kMainPeriods).size(), 1u);
  EXPECT_EQ(writes(kModule, kProbePeriods).size(), 1u);
}

TEST_F(ChartTest, TheTimeAxisLabelsThePlotOnceATraceGivesItsRange) {
  GiveProbe0Log();
  Connect();
  ShowWindow();
  Tick(rowPh, true);
  const QImage image = Page().Form().ChartSensori->grab().toImage();
  const QRectF plot = Page().Chart().plotArea();
  int inked = 0;  // the date and time texts below the plot
  // The scan begins a few pixels below the plot to miss its frame, and counts pixels darker than
  // middle grey. More than 50 of them means that text was drawn, without fixing its font or
  // wording.
  for (int y = static_cast<int>(plot.bottom()) + 4; y < static_cast<int>(plot.bottom()) + 30; ++y)
    for (int x = static_cast<int>(plot.left()); x < static_cast<int>(plot.right()); ++x)
      inked += qGray(image.pixel(x, y)) < 128;
  EXPECT_GT(inked, 50);
}

}  // namespace
