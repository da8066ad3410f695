// The light- and pump-dimmer grids of the system view: what a channel's cell and hint show, the
// states the refresh tick hands over (only the cells that changed are touched), and nothing
// while the view is not shown or the system is not connected.
#include <QImage>
#include <QLabel>
#include <QPainter>

#include "forms/main/DimmerStateCells.h"
#include "forms/main/TSystemViewPage.h"
#include "tests/forms/main/SimWindowFixture.h"
#include "ui_TSystemViewPage.h"

namespace {

using qyl::mainwindow::DimmerCellLook;
using qyl::mainwindow::DimmerCellObject;
using qyl::mainwindow::DimmerStateHint;
using qyl::mainwindow::TDemoNote;

// Checks the dimmer grids from the inside out. The first test runs the functions that turn a
// packed flags-and-level integer into a cell's look and hint. The fixture then connects a
// simulated system, opens the view, and reads back what the window stored in the grids, painted
// into a cell or set as tool tip. States are handed over as parallel arrays of flags and levels,
// after a dimmer is selected. The refresh test lets the module's own timer handler fill the grids
// instead.
constexpr uint8_t kMainUnit = 0;
constexpr uint16_t kDeviceNames = 4;  // NomiDispositivi: 22-byte text, address, element
// 22 text bytes plus one address byte and one element byte.
constexpr size_t kNameRow = 24;

TEST(DimmerCellTest, ColourPictureAndHintFollowTheFlagsAndLevel) {
  // Stands in for the translated texts and keeps the text number visible, so the expected hints do
  // not depend on a language.
  const auto text = [](int id) { return QStringLiteral("<%1>").arg(id); };
  const QString label = "<359>: Blue\n<166>: ";
  struct Case {
    const char* what;
    bool pumpGrid;
    int flags;
    int level;
    // No value means that the state asks for no background of its own.
    std::optional<qyl::forms::TColor> background;
    TDemoNote note;
    QString hint;
  };
  // Bit 1 wins over bit 4, and bit 4 over bit 2: 1|4 gives the manual colour, 4|2 the grey one.
  // Pump code 11 is 8+2+1 and so counts as manual, while 8 and 0x80 hold none of the three bits
  // and get no colour. The program colours expected here fit a green part of 255 - 2 * level held
  // at 0: 175 for 40, 195 for 30, 0 for 200. A light with bit 2 is hinted with text 568, a pump
  // with 120.
  const Case cases[] = {
      {"manual", false, 1, 40, qyl::forms::RGB(0, 255, 255), TDemoNote::Hidden, label + "<119>40"},
      {"manual over demonstration", false, 1 | 4, 40, qyl::forms::RGB(0, 255, 255), TDemoNote::Hidden, label + "<119>40"},
      {"demonstration", false, 4 | 2, 40, qyl::forms::RGB(128, 128, 128), TDemoNote::Shown, label + "<568>40"},
      {"program 40 %", false, 2, 40, qyl::forms::RGB(255, 175, 0), TDemoNote::Hidden, label + "<568>40"},
      {"program level 200", false, 2, 200, qyl::forms::RGB(255, 0, 0), TDemoNote::Hidden, label + "<568>200"},
      {"no flag", false, 8, 10, std::nullopt, TDemoNote::Unchanged, label + "<120>10"},
      {"pump code 2", true, 2, 30, qyl::forms::RGB(255, 195, 0), TDemoNote::Hidden, label + "<120>30"},
      {"pump code 4", true, 4, 30, qyl::forms::RGB(128, 128, 128), TDemoNote::Shown, label + "<120>30"},
      {"pump code 11", true, 11, 30, qyl::forms::RGB(0, 255, 255), TDemoNote::Hidden, label + "<119>30"},
      {"pump code 0x80", true, 0x80, 30, std::nullopt, TDemoNote::Unchanged, label + "<120>30"},
  };
  for (const Case& c : cases) {
    const int object = DimmerCellObject(c.flags, c.level);
    const auto look = DimmerCellLook(object);
    EXPECT_FALSE(look.noData) << c.what;
    EXPECT_EQ(look.text, QString::number(c.level) + "%") << c.what;
    EXPECT_EQ(look.background, c.background) << c.what;
    EXPECT_EQ(look.demoNote, c.note) << c.what;
    EXPECT_EQ(DimmerStateHint(c.pumpGrid, "Blue", object, text), c.hint) << c.what;
  }
  // Flags of -1 and flags of 0 both count as no data, whatever the level: 70 must not show up as
  // text.
  for (const int object : {DimmerCellObject(-1, 0), DimmerCellObject(-1, 70), DimmerCellObject(0, 70)}) {
    const auto look = DimmerCellLook(object);
    EXPECT_TRUE(look.noData) << object;
    EXPECT_TRUE(look.text.isEmpty()) << object;
    EXPECT_EQ(look.demoNote, TDemoNote::Unchanged) << object;
    for (bool pumpGrid : {false, true}) EXPECT_EQ(DimmerStateHint(pumpGrid, "Blue", object, text), label + "<358>");
  }
}

class DimmerStatesTest : public SimWindowTest {
 protected:
  // The names of the light dimmer's first light and the pump dimmer's second pump, before connecting.
  void NameChannels() {
    qyl::sim::Bytes names = engine->ItemContents(kMainUnit, kDeviceNames);
    const std::tuple<const char*, uint8_t, uint8_t> added[] = {{"White", 6, 1}, {"Left", 8, 2}};
    // The two names go into the last two rows, over whatever stood there. The table must have at
    // least two rows, as the unsigned subtraction would wrap round otherwise.
    size_t row = names.size() / kNameRow - std::size(added);
    for (const auto& [name, address, element] : added) {
      // Clearing the whole row first leaves zeros after the name: "White" fills 5 of the 22 text
      // bytes and the other 17 stay 0.
      std::fill_n(names.begin() + static_cast<std::ptrdiff_t>(row * kNameRow), kNameRow, 0);
      std::copy_n(name, std::strlen(name), names.begin() + static_cast<std::ptrdiff_t>(row * kNameRow));
      names[row * kNameRow + 22] = address;
      names[row * kNameRow + 23] = element;
      ++row;
    }
    ASSERT_TRUE(engine->SetItemContents(kMainUnit, kDeviceNames, names));
  }
  void ConnectAndShow() {
    Find<QAction>("ActionConnetti")->trigger();
    ASSERT_TRUE(module->IsConnected());
    Find<QAction>("ActionVisualizzazione")->trigger();
  }
  Ui::TSystemViewPage& View() const { return window->SystemViewPage->Form(); }
  TStringGrid& Lights() const { return *View().StringGridStatoDimmerLuce; }
  TStringGrid& Pumps() const { return *View().StringGridStatoDimmerPompe; }
  // Column 0 and row 0 hold no channel, so entry 0 of the result is column 1, the first channel.
  static std::vector<int> Objects(const TStringGrid& grid) {
    std::vector<int> objects;
    for (int col = 1; col < grid.columnCount(); ++col) objects.push_back(grid.Objects(col, 1));
    return objects;
  }
  QString HintOver(TStringGrid& grid, int col, int row) {
    // The model takes the row first, while the grid's own methods take the column first. The
    // centre of the cell keeps the point clear of its borders.
    const QPoint at = grid.visualRect(grid.model()->index(row, col)).center();
    // One handler serves both grids and tells them apart by the grid passed in.
    window->SystemViewPage->StringGridStatoDimmerLuceMouseMove(grid, at.x(), at.y());
    return grid.toolTip();
  }
  // Paints the cell alone; its colour at the top left corner, and whether anything else shows.
  std::pair<QColor, bool> Paint(TStringGrid& grid, int col) {
    QImage cell(60, 24, QImage::Format_RGB32);
    // Magenta is none of the expected fills, so a background left unpainted shows up as a wrong
    // colour.
    cell.fill(Qt::magenta);
    QPainter painter(&cell);
    window->SystemViewPage->StringGridStatoDimmerLuceDrawCell(grid, painter, col, 1, cell.rect(), 0);
    painter.end();
    bool more = false;
    for (int y = 0; y < cell.height(); ++y)
      for (int x = 0; x < cell.width(); ++x) more |= cell.pixelColor(x, y) != cell.pixelColor(0, 0);
    return {cell.pixelColor(0, 0), more};
  }
};

TEST_F(DimmerStatesTest, StatesReachTheCurrentDimmersChangedCellsWhileTheViewIsShown) {
  ConnectAndShow();
  module->SelectLightDimmer(0);
  // Six channels are handed over, but the light grid has only three channel columns here, so the
  // last three values have no cell. A stored value is the flags shifted up by 8 bits with the
  // level below: 1 and 40 give 0x128.
  const int flags[] = {1, 2, 2, -1, 1, 1};
  const int levels[] = {40, 50, 60, 0, 5, 6};
  window->ShowLightDimmerStates(flags, levels, 4, 2);
  EXPECT_EQ(Objects(Lights()), (std::vector<int>{0x100 | 40, 0x200 | 50, 0x200 | 60}));

  std::vector<std::pair<int, int>> touched;
  // Owns the connection below. It is declared after the list and so destroyed before it, which
  // ends the connection while the list still exists.
  const QObject listening;
  // The signal reports a rectangle of cells, which is spread out into single (column, row) pairs.
  QObject::connect(Lights().model(), &QAbstractItemModel::dataChanged, &listening, [&](const QModelIndex& from, const QModelIndex& to) {
    for (int row = from.row(); row <= to.row(); ++row)
      for (int col = from.column(); col <= to.column(); ++col) touched.emplace_back(col, row);
  });
  // Only the third channel differs, its flags going from 2 to 1, so column 3 turns from 0x200 | 60
  // into 0x100 | 60.
  const int later[] = {1, 2, 1, -1, 1, 1};
  window->ShowLightDimmerStates(later, levels, 4, 2);
  EXPECT_EQ(touched, (std::vector<std::pair<int, int>>{{3, 1}})) << "only the cell that changed";

  module->SelectPumpDimmer(0);
  // Two pumps are handed over, and the two columns beyond them read 0.
  window->ShowPumpDimmerStates(flags, levels, 2);
  EXPECT_EQ(Objects(Pumps()), (std::vector<int>{0x100 | 40, 0x200 | 50, 0, 0}));

  // All zeros differ from the values in the grids, so an update that slipped through would change
  // the first cell.
  const int off[] = {0, 0, 0, 0, 0, 0};
  Form().PageControl->setCurrentWidget(Form().TabImpostazioni);
  window->ShowLightDimmerStates(off, off, 4, 2);
  window->ShowPumpDimmerStates(off, off, 2);
  EXPECT_EQ(Objects(Lights())[0], 0x100 | 40) << "nothing while the view is not shown";
  EXPECT_EQ(Objects(Pumps())[0], 0x100 | 40);
  // With the other sheet still in front, the next check would pass without the disconnection
  // playing a part.
  Form().PageControl->setCurrentWidget(Form().TabData);
  window->DisconnectSystem();
  window->ShowLightDimmerStates(off, off, 4, 2);
  EXPECT_EQ(Objects(Lights())[0], 0x100 | 40) << "nothing while disconnected";
}

TEST_F(DimmerStatesTest, TheRefreshTickHandsTheDimmersStatesToTheGrids) {
  ConnectAndShow();
  // Eight steps of 250 ms make two seconds on the test's clock. The timer's handler is called
  // directly, so nothing waits in real time.
  for (int tick = 0; tick < 8; ++tick) {
    clock.Advance(250);
    module->TimerRefreshTimer();
  }
  ASSERT_TRUE(module->IsConnected());
  const TLightDimmerLive& light = module->LightDimmerLive[0];
  for (int col = 1; col < Lights().columnCount(); ++col)
    EXPECT_EQ(Lights().Objects(col, 1), DimmerCellObject(light.Flags[col - 1], light.Levels[col - 1])) << col;
  const TPumpDimmerLive& pump = module->PumpDimmerLive[0];
  // Columns beyond the dimmer's pump count have no live state to compare with.
  for (int col = 1; col <= pump.PumpCount && col < Pumps().columnCount(); ++col)
    EXPECT_EQ(Pumps().Objects(col, 1), DimmerCellObject(pump.Flags[col - 1], pump.Levels[col - 1])) << col;
}

TEST_F(DimmerStatesTest, CellsArePaintedByStateAndTheLightGridTogglesTheDemonstrationNote) {
  ConnectAndShow();
  module->SelectLightDimmer(0);
  const int flags[] = {1, 4, 2, -1};
  const int levels[] = {40, 40, 40, 0};
  window->ShowLightDimmerStates(flags, levels, 3, 0);
  QLabel& note = *View().LabelLuciDemo;
  const QColor base = Lights().palette().color(QPalette::Base);
  struct Case {
    int col;
    QColor fill;
    bool noteShown;
  };
  // The order makes each paint after the first flip the note, so a paint that left it alone would
  // fail. Column 3 holds level 40 under a program: 255 - 80 gives the 175 in its green part.
  for (const Case& c : {Case{2, QColor(128, 128, 128), true}, Case{1, QColor(0, 255, 255), false},
                        Case{2, QColor(128, 128, 128), true}, Case{3, QColor(255, 175, 0), false}}) {
    const auto [fill, more] = Paint(Lights(), c.col);
    EXPECT_EQ(fill, c.fill) << c.col;
    EXPECT_TRUE(more) << "the level's text";
    EXPECT_EQ(!note.isHidden(), c.noteShown) << c.col;
  }
  module->SelectLightDimmer(0);
  // The flags start at their fourth entry, -1, while the levels still start at 40. The channel
  // counts as not read in spite of that level.
  window->ShowLightDimmerStates(flags + 3, levels, 1, 0);
  const auto [fill, picture] = Paint(Lights(), 1);
  EXPECT_EQ(fill, base) << "a channel not read";
  // No level text belongs to this state, yet something besides the background must be drawn.
  EXPECT_TRUE(picture);

  module->SelectPumpDimmer(0);
  // Flag 4 asks for the note in the cell's look on either grid, so it is the draw handler that
  // must leave the note alone for pumps.
  const int demo[] = {4};
  window->ShowPumpDimmerStates(demo, levels, 1);
  note.hide();
  Paint(Pumps(), 1);
  EXPECT_TRUE(note.isHidden()) << "pump dimmers run no demonstration";
}

TEST_F(DimmerStatesTest, HintsNameTheChannelByItsDimmersAddress) {
  // The names are put in place before connecting, so that the connection finds them.
  NameChannels();
  ConnectAndShow();
  module->SelectLightDimmer(0);
  const int flags[] = {2, 1};
  const int levels[] = {40, 70};
  window->ShowLightDimmerStates(flags, levels, 2, 0);
  module->SelectPumpDimmer(0);
  window->ShowPumpDimmerStates(flags, levels, 2);

  EXPECT_EQ(HintOver(Lights(), 1, 1), Text(359) + ": White\n" + Text(166) + ": " + Text(568) + "40");
  // The page also remembers which cell the hint belongs to, not just its text.
  EXPECT_EQ(window->SystemViewPage->StateHintCell().Row, 1);
  EXPECT_EQ(window->SystemViewPage->StateHintCell().Col, 1);
  EXPECT_EQ(HintOver(Lights(), 2, 1), "") << "a channel without a name";
  // The second pump has flags 1 and level 70, hence the manual text 119 followed by 70.
  EXPECT_EQ(HintOver(Pumps(), 2, 1), Text(359) + ": Left\n" + Text(166) + ": " + Text(119) + "70");
  EXPECT_EQ(window->SystemViewPage->StateHintCell().Col, 2);
  EXPECT_EQ(HintOver(Pumps(), 2, 0), "") << "a header cell";
}

}  // namespace
