// The pump-dimmer page against the simulator: the tree, the program grid of every tab, filling
// without writes, a pump's switch between manual and automatic and its percentage, renaming, the
// colours of ready and waiting programs and the page inside the main window; the levels and
// durations without a bus.
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <span>

#include "bus/QylBusWire.h"
#include "forms/devices/PumpDimmerLevels.h"
#include "forms/devices/TPumpDimmerPage.h"
#include "forms/main/TFormMainKiv.h"
#include "tests/forms/support/CellContrast.h"
#include "tests/forms/support/PageFixture.h"
#include "ui_TFormMain.h"
#include "ui_TPumpDimmerPage.h"

namespace {

using qyl::forms::ToQColor;

constexpr uint8_t kDimmerAddress = 8;
// Item codes inside the dimmer. kLevels is matched against a logged request's item and an
// installation item's serialCode; kStates addresses the contents that the colour test replaces.
constexpr uint16_t kStates = 0;
constexpr uint16_t kLevels = 2;
// First of three consecutive type captions: the grid's type column is expected to show this text,
// the next one or the one after, and stays empty for record 3.
constexpr int kTextTypes = 920;

class PumpDimmerPageTest : public qyl::test::PageFixture {
 protected:
  // The values serve both as child index under the dimmer's tree node and as index into
  // DimmerPompaManuale, so their order must stay that of the pumps.
  enum Pump { kA, kB, kC };

  // Connected, the page built and opened; the trace starts after opening.
  void Open(const Change& change = {}) {
    Start(change);
    // Each tab's caption is this text followed by the program number, so the second tab reads
    // Text(41) + "2". It is set before the page is built and filled.
    host.members.FTextProgramTab = Text(41);
    page = std::make_unique<TPumpDimmerPage>(host, *module, place.get());
    page->ActionDimmerPompeExecute();
    trace->Skip();
  }
  void TearDown() override {
    // The page was given references to the host and module and the place as its parent, so it goes
    // before the fixture takes those down. Some tests also call TearDown themselves between two
    // Open calls; a page that is already null is harmless here.
    page.reset();
    PageFixture::TearDown();
  }

  Ui::TPumpDimmerPage& Form() { return page->Form(); }
  QTreeWidget& Tree() { return *Form().TreeViewDimmerPompa; }
  TStringGrid& Grid() { return *Form().StringGridDimmerPompe; }
  // Changes the tree's current item, which is how the page learns of a selection. The pump must
  // have a node, because child() returns null for an index past the last one.
  void SelectPump(int pump) { Tree().setCurrentItem(Tree().topLevelItem(0)->child(pump)); }
  void SelectDimmer() { Tree().setCurrentItem(Tree().topLevelItem(0)); }
  void ShowTab(int index) { Form().TabControlProgrammiPompeD->setCurrentIndex(index); }
  // The program number is kept in the tab's data, since the tab index says nothing about it: index
  // 1 holds program 5 in the simulated dimmer.
  std::vector<int> TabPrograms() {
    std::vector<int> programs;
    for (int i = 0; i < Form().TabControlProgrammiPompeD->count(); ++i)
      programs.push_back(Form().TabControlProgrammiPompeD->tabData(i).toInt());
    return programs;
  }
  // The texts of one grid row, with the column as first argument of Cells. Row 0 holds the titles,
  // so records start at row 1.
  QStringList Row(int row) {
    QStringList cells;
    for (int col = 0; col < Grid().columnCount(); ++col) cells << Grid().Cells(col, row);
    return cells;
  }
  // The colour a cell is filled with, taken beside its text.
  QColor CellFill(int row) {
    // visualRect answers in viewport coordinates, so the viewport is grabbed and not the whole
    // grid with its frame. Two pixels in from the corner keeps the sample off the grid lines.
    const QImage image = Grid().viewport()->grab().toImage();
    const QRect cell = Grid().visualRect(Grid().model()->index(row, 0));
    return image.pixelColor(cell.topLeft() + QPoint(2, 2));
  }
  // The requests that wrote DimmerPompaManuale since `from` entries of the log: their offset and length.
  std::vector<std::pair<size_t, size_t>> LevelWrites(size_t from) {
    // Reads the simulator's request log and not the trace, because the trace names changed
    // elements while the log shows how the bytes were sent. Both write commands count, so a table
    // sent in pieces would give several pairs.
    std::vector<std::pair<size_t, size_t>> writes;
    const std::vector<qyl::sim::SimRequest> log = engine->RequestLog();
    for (size_t i = from; i < log.size(); ++i)
      if (log[i].device == kDimmerAddress && log[i].item == kLevels &&
          (log[i].command == qyl::wire::kCmdWriteData || log[i].command == qyl::wire::kCmdWriteBlock))
        writes.emplace_back(log[i].offset, log[i].length);
    return writes;
  }
  // The main unit keeps empty name rows for the dimmer and its first three pumps, the last rows of
  // NomiDispositivi.
  static void AddNameRows(qyl::sim::SimInstallation& system) {
    // A row is 24 bytes: 22 for the name, then the device address and the element number.
    constexpr size_t kRowSize = 24, kNameSize = 22;
    for (qyl::sim::SimItem& item : system.devices.front().items) {
      if (item.name != "NomiDispositivi") continue;
      // The last four rows are taken: a table of 10 rows would give first = 6 and fill rows 6 to
      // 9. The table must hold at least four rows, as the unsigned subtraction would wrap
      // otherwise.
      const size_t first = item.contents.size() / kRowSize - 4;
      for (uint8_t element = 0; element < 4; ++element) {
        const size_t at = (first + element) * kRowSize;
        std::fill_n(item.contents.begin() + static_cast<std::ptrdiff_t>(at), kNameSize, 0);
        item.contents[at + kNameSize] = kDimmerAddress;
        // Element 0 is the dimmer itself and 1 to 3 are its pumps, which is why pump A's name is
        // later read as element 1.
        item.contents[at + kNameSize + 1] = element;
      }
    }
  }
  // Replaces the manual levels before the module connects, one byte per pump with 255 for
  // automatic. The closure keeps its own copy of the vector, so it stays valid when Start runs it
  // later.
  static Change Levels(std::vector<uint8_t> levels) {
    return [levels](qyl::sim::SimInstallation& system) {
      for (qyl::sim::SimDevice& device : system.devices)
        if (device.address == kDimmerAddress)
          for (qyl::sim::SimItem& item : device.items)
            if (item.serialCode == kLevels) item.contents = levels;
    };
  }

  // Set by Open. The main-window tests leave it null and use the page that the window owns.
  std::unique_ptr<TPumpDimmerPage> page;
};

TEST_F(PumpDimmerPageTest, TreeAndProgramGridOfEveryTab) {
  Open();
  ASSERT_EQ(Tree().topLevelItemCount(), 1);
  QTreeWidgetItem* dimmer = Tree().topLevelItem(0);
  EXPECT_EQ(dimmer->text(0), module->MakePumpDimmerLabel("", 0));
  ASSERT_EQ(dimmer->childCount(), 3);
  // With an empty name the separator still follows the letter here, whereas the renaming test
  // expects the bare letter after an empty name has been entered.
  EXPECT_EQ(dimmer->child(2)->text(0), "C - ");
  EXPECT_EQ(host.pageButtons, std::vector<int>{TPumpDimmerPage::kPageId});
  EXPECT_EQ(Form().PageControlDimmerPompa->currentWidget(), Form().TabDispositiviDimmerPompa);
  EXPECT_FALSE(Form().PanelNumeroPompa->isVisibleTo(page.get()));

  // Program 2 has five records from record 0, program 5 two; a pump the dimmer lacks gives none.
  EXPECT_EQ(TabPrograms(), (std::vector<int>{2, 5}));
  EXPECT_EQ(Form().TabControlProgrammiPompeD->tabText(1), Text(41) + "2");
  EXPECT_EQ(Form().TabControlProgrammiPompeD->currentIndex(), 0);
  // Expected rows in column order: type, pump name, three durations and two percentages. The first
  // row's durations are 5, 125 and 3725 seconds.
  const QStringList program2[] = {
      {Text(kTextTypes), "", "5s", "2m5s", "1h2m5s", "80", "20"},
      {Text(kTextTypes + 1), "", "???", "1m40s", "3m20s", "80", "20"},
      {Text(kTextTypes + 2), "", "1m0s", "2m0s", "3m0s", "70", "15"},
      {"", "", "30s", "1m0s", "1m30s", "80", "20"},
      {Text(kTextTypes), "", "10s", "20s", "30s", "80", "20"},
  };
  for (int row = 1; row <= 5; ++row) {
    EXPECT_EQ(Row(row), program2[row - 1]) << row;
    // The object of column 0 ties a grid row to its record. Row 1 carries record 0 because of the
    // title row.
    EXPECT_EQ(Grid().Objects(0, row), row - 1);
  }
  for (int row = 6; row < Grid().rowCount(); ++row) {
    EXPECT_EQ(Row(row).join(""), "") << row;
    // Empty rows carry -1, so they cannot be mistaken for record 0.
    EXPECT_EQ(Grid().Objects(0, row), -1);
  }

  ShowTab(1);
  EXPECT_EQ(Row(1), (QStringList{Text(kTextTypes), "", "1m0s", "2m0s", "3m0s", "60", "30"}));
  // Program 2 takes records 0 to 4, so the second row of program 5 is record 6: the object is the
  // index in the dimmer's table, not the position within the tab.
  EXPECT_EQ(Grid().Objects(0, 2), 6);
  EXPECT_EQ(Row(3).join(""), "");

  // The tab of the requested program; one without records shows the lowest.
  for (const auto& [program, tab] : {std::pair{5, 1}, {2, 0}, {9, 0}, {255, 0}}) {
    page->RefreshPumpDimmerPage(static_cast<uint8_t>(program));
    EXPECT_EQ(Form().TabControlProgrammiPompeD->currentIndex(), tab) << program;
  }
  EXPECT_TRUE(Writes().empty());
}

TEST_F(PumpDimmerPageTest, FillingEveryNodeAndTabWritesNothing) {
  Open();
  // The second round refills controls that already hold values, so a change signal raised by
  // refilling and taken for user input would show up as a write.
  for (int round = 0; round < 2; ++round) {
    page->ActionDimmerPompeExecute();
    SelectDimmer();
    for (int tab = 0; tab < Form().TabControlProgrammiPompeD->count(); ++tab) ShowTab(tab);
    for (int program : {0, 2, 5, 9, 255}) page->RefreshPumpDimmerPage(static_cast<uint8_t>(program));
    for (int pump = kA; pump <= kC; ++pump) {
      SelectPump(pump);
      page->RefreshPumpDimmerPage(TPumpDimmerPage::kNoProgram);
      page->UpdatePumpManualAction();
    }
  }
  EXPECT_TRUE(Writes().empty());
  EXPECT_TRUE(prompt.Messages().isEmpty());
  EXPECT_EQ(moduleHost.disconnects, 0);
}

TEST_F(PumpDimmerPageTest, PumpPageShowsItsManualLevel) {
  Open();
  // The three pumps cover the three states: A is manual at 40, B is automatic and C is manual at
  // 0. The button is checked for both manual pumps, but the percentage appears for A alone.
  const struct {
    int pump;
    bool checked;
    bool editShown;
    QString edit;
  } cases[] = {
      {kA, true, true, "40"},
      {kB, false, false, ""},
      {kC, true, false, ""},  // 0 is manual without a percentage to show
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pump);
    SelectPump(c.pump);
    EXPECT_EQ(Form().PageControlDimmerPompa->currentWidget(), Form().TabPompa);
    EXPECT_TRUE(Form().PanelManualPompa->isVisibleTo(page.get()));
    EXPECT_EQ(Form().ActionDimmerPompeManual->isChecked(), c.checked);
    // Text 119 stands for manual and 120 for automatic, used for caption and tool tip alike; the
    // status tip is the same in both states.
    EXPECT_EQ(Form().ActionDimmerPompeManual->text(), Text(c.checked ? 119 : 120));
    EXPECT_EQ(Form().ActionDimmerPompeManual->toolTip(), Text(c.checked ? 119 : 120));
    EXPECT_EQ(Form().ActionDimmerPompeManual->statusTip(), Text(903));
    EXPECT_EQ(Form().EditManualePompa->isVisibleTo(page.get()), c.editShown);
    EXPECT_EQ(Form().LabelDimmerPompaPercentuale->isVisibleTo(page.get()), c.editShown);
    EXPECT_EQ(Form().EditManualePompa->text(), c.edit);
  }
  EXPECT_TRUE(Writes().empty());
}

TEST_F(PumpDimmerPageTest, SwitchWritesTheWholeTableOnceWithMaximumOrAutomatic) {
  Open();
  // The cases build on each other. Pump A goes from 40 to automatic in the second and returns in
  // the fourth at 90, the maximum, because its former percentage is not remembered.
  const struct {
    int pump;
    const char* write;
    bool checked;
    QString edit;
  } cases[] = {
      {kB, "PumpDimmer DimmerPompaManuale[1]=90", true, "90"},  // automatic -> MaxPercentage
      {kA, "PumpDimmer DimmerPompaManuale[0]=255", false, ""},
      {kC, "PumpDimmer DimmerPompaManuale[2]=255", false, ""},  // 0 counts as manual
      {kA, "PumpDimmer DimmerPompaManuale[0]=90", true, "90"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.write);
    SelectPump(c.pump);
    // Marks the end of the log before the click, so that LevelWrites sees just the requests this
    // click causes.
    const size_t logged = engine->RequestLog().size();
    Form().SpeedButtonManualePompa->click();
    EXPECT_EQ(Writes(), std::vector<std::string>{c.write});
    // The trace shows one changed element, yet the bus carries one request for all three bytes
    // from offset 0.
    EXPECT_EQ(LevelWrites(logged), (std::vector<std::pair<size_t, size_t>>{{0, 3}}));
    EXPECT_EQ(Form().ActionDimmerPompeManual->isChecked(), c.checked);
    EXPECT_EQ(Form().ActionDimmerPompeManual->text(), Text(c.checked ? 119 : 120));
    EXPECT_EQ(Form().EditManualePompa->isVisibleTo(page.get()), c.checked);
    EXPECT_EQ(Form().EditManualePompa->text(), c.edit);
  }
}

TEST_F(PumpDimmerPageTest, EnterStoresThePercentageOnlyWithinTheDimmersLimits) {
  Open();
  // Pump B is automatic, so Enter stores nothing there even though 55 lies within the limits.
  const struct {
    int pump;
    const char* typed;
    std::vector<std::string> writes;
  } cases[] = {
      {kA, "55", {"PumpDimmer DimmerPompaManuale[0]=55"}},
      {kA, "95", {"PumpDimmer DimmerPompaManuale[0]=90"}},  // held to MaxPercentage
      {kB, "55", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    SelectPump(c.pump);
    TNumericEditEx& edit = *Form().EditManualePompa;
    // The typed digits must replace the old percentage; without the selection they would be
    // inserted into it.
    edit.selectAll();
    QTest::keyClicks(&edit, c.typed);
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(Writes(), c.writes);
  }
  SelectPump(kC);  // manual at 0, below MinPercentage 10: Enter stores nothing
  page->EditManualePompaKeyDown(Qt::Key_Enter);
  EXPECT_TRUE(Writes().empty());
  // Pump A stands at 90 after the cases above, a level within the limits, so here it is the key
  // that must keep the page from writing.
  SelectPump(kA);
  page->EditManualePompaKeyDown(Qt::Key_Escape);
  EXPECT_TRUE(Writes().empty());
  // The levels are part of the installation handed to Start, so another set of levels needs the
  // fixture taken down and opened anew.
  TearDown();
  Open(Levels({95, 255, 0}));  // manual above MaxPercentage 90
  SelectPump(kA);
  // A typed 95 is held to 90 and written, but a stored 95 that nobody edited is left alone when
  // Enter is pressed.
  page->EditManualePompaKeyDown(Qt::Key_Enter);
  EXPECT_TRUE(Writes().empty());
}

TEST_F(PumpDimmerPageTest, DimmerShowsTheLevelItsPumpsShare) {
  const struct {
    std::vector<uint8_t> levels;
    // Three pumps at 30 show 30. With 40, automatic and 0 there is no shared level, and the edit
    // stays empty.
    QString shown;
  } cases[] = {{{30, 30, 30}, "30"}, {{40, 255, 0}, ""}};
  for (const auto& c : cases) {
    Open(Levels(c.levels));
    EXPECT_EQ(Form().EditManualeDimmerPompa->text(), c.shown);
    EXPECT_FALSE(Form().ButtonImpostaManualeTot->isEnabled()) << "a button without an action";
    TearDown();
  }
}

TEST_F(PumpDimmerPageTest, RenamingShowsTheNameInTreeAndGrid) {
  Open(AddNameRows);
  SelectPump(kA);
  // The node shows the letter alone when the name is empty or equals the letter, so "A" does not
  // become "A - A". The module keeps the name as typed in each case.
  const struct {
    QString name;
    QString node;
  } cases[] = {{"Left", "A - Left"}, {"A", "A"}, {"", "A"}, {"Stream", "A - Stream"}};
  for (const auto& c : cases) {
    Form().EditNomePompaD->setText(c.name);
    QTest::keyClick(Form().EditNomePompaD, Qt::Key_Return);
    EXPECT_EQ(Tree().currentItem()->text(0), c.node);
    EXPECT_EQ(module->GetElementName(kDimmerAddress, 1), c.name);
  }
  // Going back to the dimmer's node must bring the new name into the grid, where column 1 holds
  // the pump's name.
  SelectDimmer();
  EXPECT_EQ(Grid().Cells(1, 1), "Stream");
  Form().EditNomeDimmerPompa->setText("Streams");
  QTest::keyClick(Form().EditNomeDimmerPompa, Qt::Key_Return);
  EXPECT_EQ(Tree().currentItem()->text(0), module->MakePumpDimmerLabel("Streams", 0));
  // Opening the page again must still show the name.
  page->ActionDimmerPompeExecute();
  EXPECT_EQ(Tree().topLevelItem(0)->child(0)->text(0), "A - Stream");
}

TEST_F(PumpDimmerPageTest, ProgramsWaitingForAPumpArePaintedMaroon) {
  Open();
  // Pump B of program 2 is not ready, pumps A and C of program 5 are.
  module->SelectPumpDimmer(0);
  module->PollSelectedPumpDimmer();
  SelectDimmer();
  const QColor grid = Grid().palette().color(QPalette::Base);
  EXPECT_EQ(CellFill(0), ToQColor(qyl::forms::clTeal));
  // One pump that is not ready holds up the whole program, so all five records turn maroon,
  // including those of other pumps. Row 6 has no record and keeps the grid's own colour.
  for (int row = 1; row <= 5; ++row) EXPECT_EQ(CellFill(row), ToQColor(qyl::forms::clMaroon)) << row;
  EXPECT_EQ(CellFill(6), grid);
  ShowTab(1);
  EXPECT_EQ(CellFill(1), grid);
  EXPECT_EQ(CellFill(2), grid);

  // Once pump B reports itself ready, so is program 2.
  ASSERT_TRUE(engine->SetItemContents(kDimmerAddress, kStates, {40, 1, 0, 1, 50, 1}));
  // The poll brings the changed states into the module before the tab of program 2 is shown again.
  module->PollSelectedPumpDimmer();
  ShowTab(0);
  for (int row = 1; row <= 5; ++row) EXPECT_EQ(CellFill(row), grid) << row;
}

TEST_F(PumpDimmerPageTest, EveryCellsTextReadsOnItsFill) {
  Open();
  module->SelectPumpDimmer(0);
  module->PollSelectedPumpDimmer();
  SelectDimmer();
  // A program waiting for a pump, selected in the grid that has the focus: red.
  place->show();
  place->activateWindow();
  // Keyboard focus takes effect in an active window, and a selected cell may be drawn differently
  // without it, so the test waits before setting the focus.
  ASSERT_TRUE(QTest::qWaitForWindowActive(place.get()));
  Grid().setFocus();
  Grid().SelectCell(1, 1);
  qyl::test::ExpectCellTextsReadable(Grid(), 5);
}

TEST_F(PumpDimmerPageTest, PumpsBeyondTheDimmersTablesHaveNoValues) {
  // The definition names 20 pumps; the dimmer's tables hold 3.
  Open([](qyl::sim::SimInstallation& system) {
    for (qyl::sim::SimDevice& device : system.devices)
      if (device.address == 0)
        for (qyl::sim::SimItem& item : device.items)
          if (item.name == "DefinizioneDimmerPompe") item.contents[0] = 20;
  });
  // The 20 pumps of the definition are cut to kMaxDimmedPumps nodes.
  ASSERT_EQ(Tree().topLevelItem(0)->childCount(), qyl::devices::kMaxDimmedPumps);
  // Index 3 is the first pump past the three table entries. Its page opens, but without the panel
  // for the manual level.
  SelectPump(3);
  EXPECT_EQ(Form().PageControlDimmerPompa->currentWidget(), Form().TabPompa);
  EXPECT_FALSE(Form().PanelManualPompa->isVisibleTo(page.get()));
  // The handlers are called directly because the hidden controls cannot be reached by a user. They
  // must neither check the action nor write beyond the table.
  page->ActionDimmerPompeManualExecute();
  page->EditManualePompaKeyDown(Qt::Key_Return);
  EXPECT_FALSE(Form().ActionDimmerPompeManual->isChecked());
  SelectDimmer();
  EXPECT_EQ(Form().EditManualeDimmerPompa->text(), "");
  EXPECT_TRUE(Writes().empty());
}

TEST_F(PumpDimmerPageTest, MainWindowActionOpensThePageWithoutWriting) {
  // Start without Open: the window makes its own page, so the fixture's page would be a second one
  // on the same module.
  Start();
  TFormMainKiv window(*module);
  clock.Advance(3000);
  window.FirstIdle();
  window.ShowPage(window.Form().ActionDimmerPompe);
  EXPECT_EQ(window.Form().PageControl->currentWidget(), window.Form().TabDimmerPompe);
  TPumpDimmerPage& shown = *window.PumpDimmerPage;
  // The pages are switched by selecting tree nodes, so the inner tab bar stays hidden.
  EXPECT_FALSE(shown.Form().PageControlDimmerPompa->tabBar()->isVisibleTo(&shown));
  ASSERT_EQ(shown.Form().TreeViewDimmerPompa->topLevelItemCount(), 1);
  const TStringGrid& grid = *shown.Form().StringGridDimmerPompe;
  const QStringList titles = {Text(424), Text(111), Text(915), Text(916), Text(917), Text(919), Text(918)};
  for (int col = 0; col < grid.columnCount(); ++col) EXPECT_EQ(grid.Cells(col, 0), titles[col]);
  EXPECT_EQ(grid.Cells(5, 1), "80");
  // The grid's client holds its columns and rows with their lines, and no scroll bar.
  int width = 0;
  // One pixel is added per column for the grid line beside it; the frame is then counted on both
  // sides.
  for (int col = 0; col < grid.columnCount(); ++col) width += grid.columnWidth(col) + 1;
  EXPECT_EQ(grid.width(), width + 2 * grid.frameWidth());
  // Nine rows, the titles included, each as high as the title row plus one pixel of line.
  EXPECT_EQ(grid.height(), (grid.rowHeight(0) + 1) * 9 + 2 * grid.frameWidth());
  EXPECT_TRUE(Writes().empty());
}

// The buttons beside the common percentage and under the program grid have no action: each keeps
// its caption and stays disabled, also while every pump shares a level the edit shows.
TEST_F(PumpDimmerPageTest, ButtonsWithoutAnActionStayDisabledUnderTheirCaptions) {
  // A shared level of 40 makes the edit show a value, so the buttons cannot be disabled merely for
  // want of one.
  Start(Levels({40, 40, 40}));
  TFormMainKiv window(*module);
  clock.Advance(3000);
  window.FirstIdle();
  window.ShowPage(window.Form().ActionDimmerPompe);
  Ui::TPumpDimmerPage& form = window.PumpDimmerPage->Form();
  ASSERT_EQ(form.EditManualeDimmerPompa->text(), "40");
  const std::pair<QPushButton*, int> buttons[] = {{form.ButtonImpostaManualeTot, 1030},
                                                  {form.ButtonRipristinaManualeTot, 244},
                                                  {form.ButtonInserisciProgrammaPompaD, 34},
                                                  {form.ButtonModificaProgrammaPompaD, 35},
                                                  {form.ButtonEliminaProgrammaPompaD, 37}};
  for (const auto& [button, caption] : buttons) {
    SCOPED_TRACE(button->objectName().toStdString());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->text(), Text(caption));
  }
}

TEST(PumpDimmerLevelsTest, CommonLevelOnlyWhenEveryPumpSharesAManualOne) {
  using qyl::devices::CommonManualLevel;
  // Levels from 0 to 100 are manual, so two pumps at 0 do share a level. Equal values are not
  // enough: 255 twice is automatic, 101 is out of range, and an empty list has no common level.
  const struct {
    std::vector<int> levels;
    std::optional<int> common;
  } cases[] = {
      {{40, 40, 40}, 40}, {{0, 0}, 0},       {{100}, 100},          {{40, 30, 40}, std::nullopt},
      {{40, 255}, std::nullopt}, {{255, 255}, std::nullopt}, {{101}, std::nullopt}, {{}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(CommonManualLevel(c.levels), c.common) << c.levels.size();
}

TEST(PumpDimmerLevelsTest, DurationsLeaveOutLeadingZeroParts) {
  // Zero parts are dropped only in front of the first nonzero one, so 3600 gives "1h0m0s", and
  // zero seconds still gives "0s". For 65535, 18 hours take 64800 and the remaining 735 seconds
  // make 12m15s.
  const struct {
    uint32_t seconds;
    const char* text;
  } cases[] = {{3725, "1h2m5s"}, {125, "2m5s"}, {5, "5s"}, {0, "0s"}, {3600, "1h0m0s"}, {60, "1m0s"}, {65535, "18h12m15s"}};
  for (const auto& c : cases) EXPECT_EQ(qyl::devices::DurationText(c.seconds), c.text) << c.seconds;
}

}  // namespace
