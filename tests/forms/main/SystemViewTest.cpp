// The system view against the simulated controller system: the grids and sensor boxes built from
// the connected installation, the live values the refresh tick hands over, the output cells'
// pictures, colours and hints.
#include <QGridLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include "codepage/CodePage.h"
#include "forms/common/Contrast.h"
#include "tag/Tag.h"
#include "forms/main/TSystemViewPage.h"
#include "tests/forms/main/SimWindowFixture.h"
#include "ui_TSystemViewPage.h"

namespace {

constexpr uint8_t kMainUnit = 0;
constexpr uint16_t kSensorDefinitions = 11;  // DefinizioneSensori: 16 rows (type, address, probe)
constexpr uint16_t kDeviceNames = 4;         // NomiDispositivi: 32 rows (22-byte text, address, element)
constexpr uint16_t kReportedStates = 5;      // StatoUsciteC of a power unit
// The raw value of a sensor that has no reading; its box shows "?" before the unit and blinks.
constexpr int kNoReading = -32768;

// Colours as a 32-bit picture holds them.
bool Near(const QColor& a, const QColor& b) {
  // Allows a difference of 1 in each of red, green and blue, so rounding during painting does not
  // fail a comparison.
  return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1 && std::abs(a.blue() - b.blue()) <= 1;
}

// A test first changes the simulator's tables, then calls ConnectAndShow, and then drives the page
// through the module's selections and the window's Show calls. The helpers read the outcome back
// from the grids, the sensor column and the blink list.
class SystemViewTest : public SimWindowTest {
 protected:
  // The rows and boxes are built from the connected installation, so the connection has to come
  // before the page is shown.
  void ConnectAndShow() {
    Find<QAction>("ActionConnetti")->trigger();
    ASSERT_TRUE(module->IsConnected());
    Find<QAction>("ActionVisualizzazione")->trigger();
  }

  // Sensors as (type, address, probe) rows of the main unit, before connecting.
  void SetSensors(std::initializer_list<std::array<uint8_t, 3>> rows) {
    // Rows that are not given stay at 255: three sensors fill bytes 0 to 8, and bytes 9 to 47 keep
    // the filler. At most 16 rows fit.
    qyl::sim::Bytes table(16 * 3, 255);
    size_t at = 0;
    for (const auto& row : rows)
      for (uint8_t field : row) table[at++] = field;
    ASSERT_TRUE(engine->SetItemContents(kMainUnit, kSensorDefinitions, table));
  }

  // One more user's name in NomiDispositivi, before connecting.
  void AddName(const char* name, uint8_t address, uint8_t element) {
    // The whole table is read, changed and written back, so the other names stay. It must have a
    // free row, and the name must fit into the 22 text bytes.
    qyl::sim::Bytes names = engine->ItemContents(kMainUnit, kDeviceNames);
    size_t row = 0;
    while (names[row * 24] != 0) ++row;  // the first unused row
    std::copy_n(name, std::strlen(name), names.begin() + static_cast<std::ptrdiff_t>(row * 24));
    // Address and element follow the text: for row 2 they are bytes 70 and 71.
    names[row * 24 + 22] = address;
    names[row * 24 + 23] = element;
    ASSERT_TRUE(engine->SetItemContents(kMainUnit, kDeviceNames, names));
  }

  // Takes the outputs' names out of NomiDispositivi; the devices keep theirs.
  void ForgetOutputNames() {
    qyl::sim::Bytes names = engine->ItemContents(kMainUnit, kDeviceNames);
    // An element other than 0 marks the name of an output; with 0 the row names the device itself
    // and is left alone. The condition keeps to whole rows of 24 bytes.
    for (size_t row = 0; (row + 1) * 24 <= names.size(); ++row)
      if (names[row * 24 + 23] != 0) std::fill_n(names.begin() + static_cast<std::ptrdiff_t>(row * 24), 24, 0);
    ASSERT_TRUE(engine->SetItemContents(kMainUnit, kDeviceNames, names));
  }

  Ui::TSystemViewPage& View() const { return window->SystemViewPage->Form(); }
  TStringGrid& Units() const { return *View().StringGridStatoUP; }

  // Whole rows that fit inside the frame. The heading is a row of the grid and counts, so two
  // devices without scrolling give 3.
  static int RowsShown(const TStringGrid& grid) {
    return (grid.height() - 2 * grid.frameWidth()) / grid.verticalHeader()->defaultSectionSize();
  }
  static bool Scrolls(const TStringGrid& grid) { return grid.verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn; }
  // Starts at row 1, because row 0 holds the headings.
  static QStringList Names(const TStringGrid& grid) {
    QStringList names;
    for (int row = 1; row < grid.rowCount(); ++row) names << grid.Cells(0, row);
    return names;
  }

  // The value boxes or the name labels of the sensor column, top to bottom.
  QList<QLabel*> SensorColumn(bool boxes) const {
    // Names stand in column 0 of the layout and value boxes in column 1. Places without an item
    // are skipped, so the positions in the list can differ from the layout rows.
    QList<QLabel*> found;
    const QGridLayout& layout = *View().LayoutSensori;
    for (int row = 0; row < layout.rowCount(); ++row)
      if (const QLayoutItem* item = layout.itemAtPosition(row, boxes ? 1 : 0)) found << qobject_cast<QLabel*>(item->widget());
    return found;
  }

  // Looks for the control's own entry in the window's blink list, so the answer does not depend on
  // the current phase.
  bool Blinking(QWidget* control) const {
    for (const TBlinkEntry& entry : window->Members().FBlinkList)
      if (entry.Kind == TBlinkEntry::Control && entry.Target == control) return true;
    return false;
  }

  // The state codes stored with the cells of one unit, from output 1 on; column 0 holds the name
  // and is left out.
  std::vector<int> Codes(int row) const {
    std::vector<int> codes;
    for (int col = 1; col < Units().columnCount(); ++col) codes.push_back(Units().Objects(col, row));
    return codes;
  }
};

// The same page with ten power units and no dimmers, for the scroll limits and the hidden grids.
class TenUnitsViewTest : public SystemViewTest {
 protected:
  const char* ProfileName() const override { return "ten-power-units"; }
};

TEST_F(SystemViewTest, BuildsARowPerDeviceAndABoxPerSensorOfTheDefaultInstallation) {
  // Five sensors, of which two must be left out: the one of type 8 and the one at address 200.
  SetSensors({{0, 3, 0}, {1, 3, 1}, {8, 3, 2}, {3, 3, 3}, {4, 200, 0}});
  ConnectAndShow();
  EXPECT_EQ(Form().PageControl->currentWidget(), Form().TabData);
  EXPECT_EQ(module->SelectedPowerUnit, 7) << "the selections stay on the last row of each kind";
  EXPECT_EQ(module->SelectedSensor, 15);
  EXPECT_EQ(Form().PageGridDispositivi->currentWidget(), Form().TabUDPDosimetriche);

  TStringGrid& units = Units();
  ASSERT_EQ(units.rowCount(), 3);
  // The name column and eight outputs.
  ASSERT_EQ(units.columnCount(), 9);
  for (int col = 1; col <= 8; ++col) EXPECT_EQ(units.Cells(col, 0), QString::number(col));
  EXPECT_EQ(Names(units), QStringList({"Lights and filter", "Heaters"}));
  for (int row = 1; row <= 2; ++row) {
    // The name cell carries the unit's index counted from 0, one less than its row.
    EXPECT_EQ(units.Objects(0, row), row - 1);
    EXPECT_EQ(Codes(row), std::vector<int>(8, -1)) << "no state before the first update";
  }
  EXPECT_FALSE(Scrolls(units));
  EXPECT_EQ(RowsShown(units), 3);

  struct Grid {
    TStringGrid* grid;
    QLabel* label;
    const char* name;
  };
  // These three grids list one device each, and their cells start at 0, whereas the power units
  // start at -1.
  for (const Grid& g : {Grid{View().StringGridStatoPompe, View().LabelPompe, "Dosing"},
                        Grid{View().StringGridStatoDimmerLuce, View().LabelDimmerLuce, "Lights"},
                        Grid{View().StringGridStatoDimmerPompe, View().LabelDimmerPompe, "Wave pumps"}}) {
    EXPECT_FALSE(g.grid->isHidden()) << g.name;
    EXPECT_FALSE(g.label->isHidden()) << g.name;
    EXPECT_EQ(Names(*g.grid), QStringList({g.name}));
    for (int col = 1; col < g.grid->columnCount(); ++col) EXPECT_EQ(g.grid->Objects(col, 1), 0) << g.name;
  }

  // Type 8 and the sensor at an address past the slave table get no box.
  const QList<QLabel*> boxes = SensorColumn(true);
  const QList<QLabel*> names = SensorColumn(false);
  ASSERT_EQ(boxes.size(), 3);
  ASSERT_EQ(names.size(), 3);
  // A tag is the sensor's row in the definition table, not its place on the page, so the skipped
  // third row leaves a gap.
  const int tags[] = {0, 1, 3};
  const qyl::forms::TColor colours[] = {qyl::forms::clInfoBk, qyl::forms::TColor(0xFFFF00), qyl::forms::TColor(0xC0C0C0)};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(qyl::forms::Tag(boxes[i]), tags[i]);
    EXPECT_EQ(boxes[i]->text(), "?");
    EXPECT_EQ(boxes[i]->palette().color(QPalette::Window), qyl::forms::ToQColor(colours[i], boxes[i]->palette()));
    // The name is read through the module's selection, so the sensor has to be selected first.
    module->SelectSensor(tags[i]);
    EXPECT_EQ(names[i]->text(), module->GetSelectedSensorName());
    // Cyan, dark enough to read on the page.
    const QColor name = names[i]->palette().color(QPalette::WindowText);
    // The hue alone is compared, because the lightness may differ from pure cyan to reach the
    // contrast asked for below.
    EXPECT_EQ(name.hslHue(), QColor(0, 255, 255).hslHue());
    EXPECT_GE(qyl::forms::ContrastRatio(name, names[i]->parentWidget()->palette().color(QPalette::Window)), 4.5);
  }
}

TEST_F(TenUnitsViewTest, TenPowerUnitsScrollWithNineRowsShown) {
  ConnectAndShow();
  EXPECT_EQ(Units().rowCount(), 11);
  EXPECT_TRUE(Scrolls(Units()));
  // The heading and eight of the ten units; the rest is reached by scrolling.
  EXPECT_EQ(RowsShown(Units()), 9);
  EXPECT_EQ(Units().Cells(0, 10), "Unit 10");
  EXPECT_EQ(Names(*View().StringGridStatoPompe), QStringList({"Dosing 1", "Dosing 2", "Dosing 3"}));
  EXPECT_FALSE(Scrolls(*View().StringGridStatoPompe));
  // Three pump modules and the heading fit, so this grid needs no scroll bar.
  EXPECT_EQ(RowsShown(*View().StringGridStatoPompe), 4);
  // Where an installation has no device of a kind, both the grid and its label are hidden.
  for (QWidget* absent : std::initializer_list<QWidget*>{View().StringGridStatoDimmerLuce, View().LabelDimmerLuce,
                                                         View().StringGridStatoDimmerPompe, View().LabelDimmerPompe})
    EXPECT_TRUE(absent->isHidden()) << absent->objectName().toStdString();
  EXPECT_EQ(SensorColumn(true).size(), 4);
}

TEST_F(SystemViewTest, TheRefreshTickFillsTheCellsAndBoxesWithWhatTheDevicesReport) {
  // Set before connecting, so the program finds these states on the first unit when it starts
  // reading.
  ASSERT_TRUE(engine->SetItemContents(1, kReportedStates, {0x80 | 40, 1, 0, 103, 120, 0x80 | 127, 60, 70}));
  ConnectAndShow();
  // Eight ticks with the clock moved 250 ms before each, 2 s in all, after which both units, the
  // pumps and the sensors must have been shown.
  for (int tick = 0; tick < 8; ++tick) {
    clock.Advance(250);
    module->TimerRefreshTimer();
  }
  ASSERT_TRUE(module->IsConnected());

  // What each unit reports now (what the program last wrote, or the states set above).
  for (int row = 1; row <= 2; ++row) {
    // Read after the ticks, because the program may have written new states in the meantime.
    const qyl::sim::Bytes reported = engine->ItemContents(static_cast<uint8_t>(row), kReportedStates);
    std::vector<int> expected(reported.begin(), reported.end());
    // Cells beyond the reported outputs keep -1, so the second unit expects four states followed
    // by four times -1.
    expected.resize(8, -1);  // the second unit has 4 outputs
    EXPECT_EQ(Codes(row), expected) << "unit " << row;
  }
  EXPECT_EQ(engine->ItemContents(1, kReportedStates), engine->ItemContents(1, 1))
      << "the states the program wrote are the ones the unit reports";
  const TPumpModuleLive& pumps = module->PumpModuleLive[0];
  // Column 1 shows States[0], as column 0 holds the name.
  for (int col = 1; col <= 3; ++col) EXPECT_EQ(View().StringGridStatoPompe->Objects(col, 1), pumps.States[col - 1]);
  for (QLabel* box : SensorColumn(true)) EXPECT_NE(box->text(), "?") << qyl::forms::Tag(box);
}

TEST_F(SystemViewTest, OutputStatesReachOnlyTheCurrentUnitsCellsUpToTheirCount) {
  ConnectAndShow();
  // ShowOutputStates writes to the row of the selected unit; unit 0 is row 1.
  module->SelectPowerUnit(0);
  const int codes[] = {0x80 | 40, 1, 0, 103, 999};
  // Five codes but a count of 3: the last two must not reach the grid.
  window->ShowOutputStates(codes, 3);
  EXPECT_EQ(Codes(1), (std::vector<int>{0x80 | 40, 1, 0, -1, -1, -1, -1, -1})) << "cells past the count keep theirs";
  EXPECT_EQ(Codes(2), std::vector<int>(8, -1));
  window->ShowOutputStates(codes, 5);
  // An unknown code such as 999 is stored unchanged; the drawing and the hint deal with it.
  EXPECT_EQ(Codes(1), (std::vector<int>{0x80 | 40, 1, 0, 103, 999, -1, -1, -1}));

  const int later[] = {120, 120, 120, 120, 120};
  // Another page comes to the front, and the states handed over then are dropped, not kept for
  // later.
  Form().PageControl->setCurrentWidget(Form().TabDisconnesso);
  window->ShowOutputStates(later, 5);
  EXPECT_EQ(Codes(1)[0], 0x80 | 40) << "nothing while the page is not shown";

  // Each cell's fill and picture.
  const QColor light = qyl::forms::ToQColor(qyl::forms::cl3DLight, Units().palette());
  struct Case {
    int col;
    QColor fill;
    bool picture;
  };
  // Code 0x80 | 40 gives a blue cell with a picture, 1 and 103 a white one with a picture, 0 plain
  // white, and the unknown 999 a plain light grey.
  for (const Case& c : {Case{1, Qt::blue, true}, Case{2, Qt::white, true}, Case{3, Qt::white, false},
                        Case{4, Qt::white, true}, Case{5, light, false}}) {
    QImage cell(38, 38, QImage::Format_RGB32);
    // Black is none of the expected fills, so a cell left unpainted fails the comparison.
    cell.fill(Qt::black);
    QPainter painter(&cell);
    window->SystemViewPage->StringGridStatoUPDrawCell(painter, c.col, 1, cell.rect(), 0);
    painter.end();
    EXPECT_TRUE(Near(cell.pixelColor(1, 1), c.fill)) << c.col;
    // A picture shows as pixels that differ from the fill; a plain cell has none.
    int others = 0;
    for (int y = 0; y < cell.height(); ++y)
      for (int x = 0; x < cell.width(); ++x) others += !Near(cell.pixelColor(x, y), c.fill);
    EXPECT_EQ(others > 0, c.picture) << c.col;
  }
}

TEST_F(SystemViewTest, AnOutputsHintNamesItAndDescribesItsState) {
  // With the other output names gone, output 1 of the unit at address 1 is the one with a name,
  // and output 2 serves as the unnamed case below.
  ForgetOutputNames();
  AddName("Filter", 1, 1);
  ConnectAndShow();
  TPowerUnitLive* live = nullptr;
  // The entry is found by its unit index, as its place in the array need not be the same.
  for (TPowerUnitLive& unit : module->PowerUnitLive)
    if (unit.PowerUnitIndex == 0) live = &unit;
  ASSERT_NE(live, nullptr);
  TStringGrid& units = Units();
  // Moves the pointer to the middle of a cell and returns the hint set by it. The model takes the
  // row first, unlike Cells() and Objects().
  const auto hintOver = [&](int col, int row) {
    const QPoint at = units.visualRect(units.model()->index(row, col)).center();
    window->SystemViewPage->StringGridStatoUPMouseMove(at.x(), at.y());
    return units.toolTip();
  };
  const QString name = Text(359) + ": Filter";
  struct Case {
    int code;
    QString hint;
  };
  for (const Case& c : {Case{0x80 | 40, name + "\n" + Text(166) + ": " + Text(119) + "\n\n" + Text(115)},
                        Case{1, name + "\n" + Text(358)}, Case{0, name + "\n" + Text(166) + ": " + Text(120)},
                        Case{999, name}}) {
    // The state is changed in the live data while the pointer stays on the same cell, so the hint
    // has to be built anew at each move. Code 999 leaves the name alone.
    live->OutputStates[0] = c.code;
    EXPECT_EQ(hintOver(1, 1), c.hint) << c.code;
  }
  EXPECT_EQ(window->SystemViewPage->OutputHintCell().Row, 1);
  EXPECT_EQ(window->SystemViewPage->OutputHintCell().Col, 1);
  // Moving on to a cell without a hint must also clear the text of the cell before.
  EXPECT_EQ(hintOver(2, 1), "") << "an output without a name";
  EXPECT_EQ(hintOver(1, 0), "") << "a header cell";
}

TEST_F(SystemViewTest, PumpStatesShowTheirPictureColourAndHint) {
  // Names pump 1 of the module at address 4; pump 2 stays unnamed for the last check.
  AddName("Doser", 4, 1);
  ConnectAndShow();
  module->SelectPumpModule(0);
  TStringGrid& pumps = *View().StringGridStatoPompe;
  const QColor base = pumps.palette().color(QPalette::Base);
  struct Case {
    int code;
    QColor fill;
    bool picture;
    QString state;
  };
  // Bit 0x80 turns the fill blue. Code 11 keeps its own picture and state text with the bit or
  // without it, while 0x80 alone is a plain blue cell and 0 a plain one in the base colour.
  for (const Case& c : {Case{-1, base, true, "?"}, Case{2, base, true, Text(120)}, Case{4, base, true, Text(120)},
                        Case{11, base, true, Text(568)}, Case{0x80, Qt::blue, false, Text(119)},
                        Case{0x80 | 11, Qt::blue, true, Text(568)}, Case{0, base, false, Text(120)}}) {
    // A count of 1 changes the first pump's cell alone.
    const int codes[] = {c.code};
    window->ShowPumpStates(codes, 1);
    ASSERT_EQ(pumps.Objects(1, 1), c.code);
    QImage cell(60, 24, QImage::Format_RGB32);
    cell.fill(Qt::black);
    QPainter painter(&cell);
    window->SystemViewPage->StringGridStatoPompeDrawCell(painter, 1, 1, cell.rect(), 0);
    // The painter has to finish before the picture is read.
    painter.end();
    EXPECT_TRUE(Near(cell.pixelColor(1, 1), c.fill)) << c.code;
    int others = 0;
    for (int y = 0; y < cell.height(); ++y)
      for (int x = 0; x < cell.width(); ++x) others += !Near(cell.pixelColor(x, y), c.fill);
    EXPECT_EQ(others > 0, c.picture) << c.code;
    const QPoint at = pumps.visualRect(pumps.model()->index(1, 1)).center();
    window->SystemViewPage->StringGridStatoPompeMouseMove(at.x(), at.y());
    EXPECT_EQ(pumps.toolTip(), Text(359) + ": Doser\n" + Text(166) + ": " + c.state) << c.code;
  }
  EXPECT_EQ(window->SystemViewPage->StateHintCell().Col, 1);
  // Column 2 is the second pump, which has no name; its hint must be empty even though the first
  // pump's was just shown.
  const QPoint unnamed = pumps.visualRect(pumps.model()->index(1, 2)).center();
  window->SystemViewPage->StringGridStatoPompeMouseMove(unnamed.x(), unnamed.y());
  EXPECT_EQ(pumps.toolTip(), "") << "a pump without a name";
}

TEST_F(SystemViewTest, SensorBoxesShowTheValueTheUnitOrTheStateAndBlinkOnAlarm) {
  SetSensors({{0, 3, 0}, {1, 3, 1}, {7, 3, 2}});
  ConnectAndShow();
  const QList<QLabel*> boxes = SensorColumn(true);
  ASSERT_EQ(boxes.size(), 3);
  // The texts of a digital state belong to the selected sensor, so sensor 2 has to stay selected
  // until the table of cases below is filled.
  module->SelectSensor(2);
  const auto state = [&](int raw) { return qyl::DecodeCodePage(module->GetDigitalStateText(raw), 1252); };
  // An empty text would make the comparisons for sensor 2 meaningless.
  ASSERT_FALSE(state(1).isEmpty());
  struct Case {
    int sensor;
    int raw;
    bool alarm;
    bool locked;
    QString text;
    bool blinks;
  };
  // The raw values are whole numbers: 255 becomes 25.5 with one decimal for sensor 0, 820 becomes
  // 8.20 with two for sensor 1. A missing reading, an alarm or a lock makes the box blink, each on
  // its own.
  const Case cases[] = {
      {0, kNoReading, false, false, QString::fromUtf8("? \u00B0C"), true},
      {0, 255, false, false, QString::fromUtf8("25.5 \u00B0C"), false},
      {1, 820, false, false, "8.20 pH", false},
      {1, 820, true, false, "8.20 pH", true},
      {1, 820, false, true, "8.20 pH", true},
      {2, 1, false, false, state(1), false},
      {2, 0, true, false, state(0), true},
  };
  for (const Case& c : cases) {
    // ShowSensorValue writes to the box of the selected sensor. No sensor is left out here, so its
    // index is also the box's place in the list.
    module->SelectSensor(c.sensor);
    window->ShowSensorValue(c.raw, c.alarm, c.locked);
    EXPECT_EQ(boxes[c.sensor]->text(), c.text) << c.sensor << " " << c.raw;
    EXPECT_EQ(Blinking(boxes[c.sensor]), c.blinks) << c.sensor << " " << c.raw;
  }

  Form().PageControl->setCurrentWidget(Form().TabDisconnesso);
  module->SelectSensor(1);
  window->ShowSensorValue(700, false, false);
  // A value of 700 would have read "7.00 pH".
  EXPECT_EQ(boxes[1]->text(), "8.20 pH") << "nothing while the page is not shown";

  // Showing the page again builds new boxes; the old ones stop blinking and go.
  Find<QAction>("ActionVisualizzazione")->trigger();
  // Sensors 1 and 2 were still blinking after the last cases, so an empty list shows that their
  // entries went with the old boxes.
  EXPECT_TRUE(window->Members().FBlinkList.empty());
  // Fetched again, because the pointers in the earlier list belong to the boxes just replaced.
  const QList<QLabel*> rebuilt = SensorColumn(true);
  ASSERT_EQ(rebuilt.size(), 3);
  for (QLabel* box : rebuilt) EXPECT_EQ(box->text(), "?");
}

TEST_F(SystemViewTest, TheLanguageReachesThePageLabels) {
  // Creates the window again with language 1, after SetUp had created it with language 0.
  Create([](TQylRegistryData& settings) { settings.SetIntData("Language", 1); });
  // Each label with the number of its text, compared in the language now set.
  const std::pair<const char*, int> labels[] = {{"LabelUP", 380},         {"LabelSensori", 379},  {"LabelPompe", 447},
                                                {"LabelDimmerLuce", 851}, {"LabelLuciDemo", 853}, {"LabelDimmerPompe", 900}};
  for (const auto& [label, text] : labels) {
    // Stops at a label that is not found, before the next line uses the pointer.
    ASSERT_NE(Find<QLabel>(label), nullptr) << label;
    EXPECT_EQ(Find<QLabel>(label)->text(), Text(text)) << label;
  }
  // This label gets its text in the chosen language as well, although it stays hidden.
  EXPECT_TRUE(Find<QLabel>("LabelLuciDemo")->isHidden());
}

}  // namespace
