// The power-unit page against the simulator: the tree, filling without writes, the unit page's
// names and effects, the outputs grid's commands and pop-up menu.
#include <QMenu>

#include "data/TMsBaseData.h"
#include "datamodule/ItemCatalogue.h"
#include "forms/common/TStringGrid.h"
#include "tests/forms/devices/PowerUnitPageFixture.h"

namespace {

// Drives the page through its own handlers and compares what the widgets show with what reaches
// the simulated devices. A test opens the page, picks a tree node or a range of grid cells, calls
// an action, then reads the trace through Writes() or the black-out table straight from the
// simulator. Writes() returns the lines added since its last call, so each check covers just the
// step before it. Grid rows count outputs from 1, with the titles in row 0, while the bits and
// table entries count them from 0.
TEST_F(PowerUnitPageTest, TreeListsTheUnitsAtValidAddressesWithTheirOutputs) {
  Open();
  ASSERT_EQ(Tree().topLevelItemCount(), 2);  // the third unit's address lies beyond IdentificativiSlave
  EXPECT_EQ(Tree().topLevelItem(0)->text(0), Text(223) + "01 - Reef lights");
  EXPECT_EQ(Tree().topLevelItem(1)->text(0), Text(223) + "02");  // named "-"
  QTreeWidgetItem* first = Tree().topLevelItem(0);
  ASSERT_EQ(first->childCount(), 8);
  EXPECT_EQ(first->child(0)->text(0), "1 - Filter");
  EXPECT_EQ(first->child(1)->text(0), "2");    // named as its digit
  EXPECT_EQ(first->child(2)->text(0), "3 - "); // no name
  EXPECT_EQ(Tree().topLevelItem(1)->childCount(), 6);
  EXPECT_EQ(Tree().topLevelItem(1)->child(5)->text(0), "6 - Skimmer");
  EXPECT_EQ(host.pageButtons, std::vector<int>{TPowerUnitPage::kPageId});
  EXPECT_EQ(Form().PageControlUP->currentWidget(), Form().TabUP);
  EXPECT_EQ(module->SelectedPowerUnit, 0);
}

TEST_F(PowerUnitPageTest, FillingEveryNodeWritesNothing) {
  Open();
  for (int unit = 0; unit < Tree().topLevelItemCount(); ++unit) {
    Choose(unit);
    for (int output = 1; output <= Tree().topLevelItem(unit)->childCount(); ++output) Choose(unit, output);
  }
  // Refreshing with explicit tab numbers and running the opening action again are two more ways to
  // fill the controls; neither may be taken for an edit by the user.
  page->RefreshPowerUnitPage(5, 5);
  page->ActionPotenzaExecute();
  EXPECT_TRUE(Writes().empty());
}

TEST_F(PowerUnitPageTest, UnitPageShowsNamesGridAndEffects) {
  Open();
  EXPECT_EQ(Form().EditNomePU->text(), "Reef lights");
  EXPECT_TRUE(Form().PanelUscite->isEnabled());
  EXPECT_EQ(Form().StringGridUscite->Cells(0, 1), "Filter");
  ASSERT_EQ(Form().TabControlOnda->count(), 2);
  // Tab captions are numbered from 1, so the tab at index 1 carries a 2 after the text the fixture
  // put in FTextWaveTab.
  EXPECT_EQ(Form().TabControlOnda->tabText(1), Text(39) + " 2");
  EXPECT_EQ(Form().LabelOndaFrom->text(), "00h.00m");
  EXPECT_EQ(Form().LabelOndaTo->text(), "24h.00m");
  EXPECT_EQ(Form().LabelUscitaOnda1->text(), "Filter");
  EXPECT_EQ(Form().LabelUscitaOnda2->text(), Text(241));  // the pause
  EXPECT_EQ(Form().LabelTempoOnda1->text(), "00m.30s");
  EXPECT_TRUE(Form().ActionOndaInsert->isEnabled());
  // Tide tabs follow the even-cycle output: rows 0 and 3.
  ASSERT_EQ(Form().TabControlMarea->count(), 2);
  EXPECT_EQ(Form().LabelPeriodoMarea->text(), "01h.02m.03s");
  Form().TabControlMarea->setCurrentIndex(1);
  // The handler is called directly so that the labels are filled for the second tide tab before
  // they are read.
  page->TabControlMareaChange();
  EXPECT_EQ(Form().LabeluscitaMarea2->text(), Text(238));

  // The arguments are the wave tab and the tide tab to return to. Wave tab 1 exists and is kept; 7
  // lies past the two tide tabs, so the page falls back to the first.
  page->RefreshPowerUnitPage(1, 7);
  EXPECT_EQ(Form().TabControlOnda->currentIndex(), 1);
  EXPECT_EQ(Form().TabControlMarea->currentIndex(), 0);
  EXPECT_FALSE(Form().LabelOndaSab->isVisible() && Form().LabelOndaSab->isVisibleTo(page.get()));
}

TEST_F(PowerUnitPageTest, RenamingStoresTrimmedNamesAndRelabelsTheNode) {
  Open();
  Form().EditNomePU->setText(QStringLiteral("  Reef  "));
  // setText sends no key event, so the key handler that stores the name has to be called by hand.
  page->EditNomePUKeyPress();
  EXPECT_EQ(Writes(), Lines({"MainUnit NomiDispositivi[1] Nome=\"Reef\""}));
  EXPECT_EQ(Tree().topLevelItem(0)->text(0), Text(223) + "01 - Reef");
  // Choosing an output brings up its own name field. Output 2 of the first unit is stored in
  // element 3 of NomiDispositivi, the unit itself in element 1.
  Choose(0, 2);
  Form().EditNomeOut->setText(QStringLiteral("Heater"));
  page->EditNomeOutKeyPress();
  EXPECT_EQ(Writes(), Lines({"MainUnit NomiDispositivi[3] Nome=\"Heater\""}));
  EXPECT_EQ(Tree().topLevelItem(0)->child(1)->text(0), "2 - Heater");
}

// Selects rows top..bottom of a column of the outputs grid and runs a command.
struct GridCase {
  // Place of the unit in the tree, from 0, as Choose takes it.
  int unit;
  int column;
  int top;
  int bottom;
  void (TPowerUnitPage::*command)();
  // The trace lines expected, in order; an empty list means that the command must send nothing.
  std::vector<std::string> writes;
};

TEST_F(PowerUnitPageTest, OutputCommandsWriteTheirBitsElementByElement) {
  Open();
  // The cases run on one page, so each starts from the bits the last one left. Restoring outputs 1
  // and 2 takes the manual bits from 3 to 2 to 0, clearing bit and state for one output before the
  // next. Output 8 is bit 7, hence 128. In the second unit output 6 is already forced on (32), so
  // output 5 brings both values to 48 and output 6 then reports unchanged. Moving a case changes
  // the expected numbers.
  const GridCase cases[] = {
      // Output 2 is forced off: On forces it on; the manual bit is already set.
      {0, 1, 2, 2, &TPowerUnitPage::ActionOutOnExecute,
       {"MainUnit StatoUsciteManuale[0][0]=3", "MainUnit UsciteManuale[0][0] unchanged"}},
      {0, 1, 1, 2, &TPowerUnitPage::ActionOutRestoreExecute,
       {"MainUnit UsciteManuale[0][0]=2", "MainUnit StatoUsciteManuale[0][0]=2", "MainUnit UsciteManuale[0][0]=0",
        "MainUnit StatoUsciteManuale[0][0]=0"}},
      {0, 1, 8, 8, &TPowerUnitPage::ActionOutOffExecute,
       {"MainUnit StatoUsciteManuale[0][0] unchanged", "MainUnit UsciteManuale[0][0]=128"}},
      {0, 2, 1, 1, &TPowerUnitPage::ActionOutOnExecute,
       {"PowerUnit1 StatoUsciteEstivo[0]=5", "PowerUnit1 UsciteEstivo[0]=5"}},
      {0, 2, 1, 3, &TPowerUnitPage::ActionOutOffExecute, {}},
      {0, 2, 3, 3, &TPowerUnitPage::ActionOutRestoreExecute, {"PowerUnit1 UsciteEstivo[0]=1"}},
      // The main unit's black-out table: output 0 has a program already.
      {0, 3, 1, 1, &TPowerUnitPage::ActionOutOnExecute, {}},
      {0, 3, 1, 1, &TPowerUnitPage::ActionOutRestoreExecute, {}},
      // Six outputs: a range down to row 8 stops at output 6.
      {1, 1, 5, 8, &TPowerUnitPage::ActionOutOnExecute,
       {"MainUnit StatoUsciteManuale[1][0]=48", "MainUnit UsciteManuale[1][0]=48",
        "MainUnit StatoUsciteManuale[1][0] unchanged", "MainUnit UsciteManuale[1][0] unchanged"}},
  };
  for (const GridCase& c : cases) {
    // The grid shows the chosen unit, so the unit has to be picked before its cells are selected.
    Choose(c.unit);
    ASSERT_TRUE(Form().StringGridUscite->SelectRange({c.column, c.top, c.column, c.bottom}));
    (page.get()->*c.command)();
    EXPECT_EQ(Writes(), c.writes) << c.unit << " " << c.column << " " << c.top;
  }
  // This relies on the last case having left the second unit chosen.
  EXPECT_FALSE(Form().StringGridUscite->SelectCell(1, 7));  // unit 1 has six outputs
}

// The table holds {600, 3000, output 0}, {300, 1800, output 3}, {120, 1200, output 3},
// {60, 600, unit 1 output 2}, then free rows.
TEST_F(PowerUnitPageTest, BlackOutColumnCommandsKeepTheTableSortedInOneWriteEach) {
  Open();
  TStringGrid& grid = *Form().StringGridUscite;
  // Remembering the length of the request log lets BlackOutTableWrites count just the requests
  // that follow.
  size_t from = engine->RequestLog().size();
  ASSERT_TRUE(grid.SelectRange({3, 1, 3, 2}));
  page->ActionOutOnExecute();  // output 0 keeps its program, output 1 gets one among the waits of 1800
  // Rows stay sorted by falling AttesaDopo, and a new row goes after those with an equal wait:
  // {3600, 1800} lands behind {300, 1800} and before 1200. In the last value the high four bits
  // are the unit and the low four the output, so 0x12 is output 2 of unit 1.
  EXPECT_EQ(BlackOutTable(6),
            (BlackOutRows{{600, 3000, 0x00}, {300, 1800, 0x03}, {3600, 1800, 0x01}, {120, 1200, 0x03}, {60, 600, 0x12},
                          {0, 0, 0}}));
  EXPECT_EQ(BlackOutTableWrites(from), 1);

  from = engine->RequestLog().size();
  ASSERT_TRUE(grid.SelectRange({3, 4, 3, 4}));
  page->ActionOutOffExecute();  // both programs of output 3
  const BlackOutRows left = BlackOutTable(4);
  EXPECT_EQ(BlackOutRows(left.begin(), left.begin() + 3), (BlackOutRows{{600, 3000, 0x00}, {3600, 1800, 0x01}, {60, 600, 0x12}}));
  // Just the wait of the freed row is checked; its other fields are left open.
  EXPECT_EQ(left[3][1], 0);
  EXPECT_EQ(BlackOutTableWrites(from), 1);

  // A full table: the message once, and nothing written.
  qyl::sim::Bytes full;
  // Five bytes make a row, with the two-byte numbers low byte first: Durata 60, then waits falling
  // from 80 to 73, so the table is full and already in order.
  for (int row = 0; row < 8; ++row) full.insert(full.end(), {60, 0, static_cast<uint8_t>(80 - row), 0, 0x12});
  ASSERT_TRUE(engine->SetItemContents(kMainUnit, kBlackOutPrograms, full));
  // The contents were changed in the simulator behind the module's back; without loading them
  // again the page would still work on the old table, which has free rows.
  ASSERT_TRUE(FindItem(*module->Master, "ProgrammiBlackOut")->LoadAllData());
  from = engine->RequestLog().size();
  // Two outputs are selected, so a message for each of them would show up as a second entry.
  ASSERT_TRUE(grid.SelectRange({3, 5, 3, 6}));
  page->ActionOutOnExecute();
  ASSERT_EQ(prompt.Messages().size(), 1u);
  EXPECT_EQ(prompt.Messages()[0].text, Text(457));
  EXPECT_EQ(prompt.Messages()[0].caption, Text(451));
  EXPECT_EQ(BlackOutTableWrites(from), 0);
}

TEST_F(PowerUnitPageTest, OlderMainUnitKeepsBlackOutBitsOnThePowerUnit) {
  // Removing the item before the page is built makes it fall back to the bits kept by the power
  // unit itself.
  Open([](qyl::sim::SimInstallation& system) {
    auto& items = system.devices[0].items;
    std::erase_if(items, [](const qyl::sim::SimItem& item) { return item.name == "ProgrammiBlackOut"; });
  });
  Form().StringGridUscite->SelectRange({3, 2, 3, 2});
  page->ActionOutOnExecute();
  page->ActionOutOffExecute();
  page->ActionOutRestoreExecute();
  // Row 2 is output 1 counted from 0, hence the value 2. The first two lines come from On, the
  // next two from Off and the last from Restore.
  EXPECT_EQ(Writes(), Lines({"PowerUnit1 StatoUsciteBlackOut[0] unchanged", "PowerUnit1 UsciteBlackOut[0]=2",
                             "PowerUnit1 UsciteBlackOut[0]=0", "PowerUnit1 UsciteInBlackOut[0] unchanged",
                             "PowerUnit1 UsciteInBlackOut[0] unchanged"}));
  page->PopupMenuUscitePopup();
  EXPECT_TRUE(Form().ActionOutRestore->isVisible());
  EXPECT_FALSE(Form().ActionBlackOutModify->isVisible());
  EXPECT_EQ(Form().ActionOutRestore->text(), Text(245));
}

TEST_F(PowerUnitPageTest, PopupOffersTheCommandsOfTheCurrentColumn) {
  Open();
  // Modify needs the black-out column and a single selected row: the last two cases differ just in
  // the bottom row.
  const struct {
    int column;
    int bottom;
    bool modify, on, off, restore;
    int caption;
  } cases[] = {{1, 1, false, true, true, true, 244},
               {2, 3, false, true, false, true, 244},
               {3, 1, true, true, true, false, 245},
               {3, 2, false, true, true, false, 245}};
  for (const auto& c : cases) {
    Form().StringGridUscite->SelectRange({c.column, 1, c.column, c.bottom});
    page->PopupMenuUscitePopup();
    EXPECT_EQ(Form().ActionBlackOutModify->isVisible(), c.modify) << c.column;
    EXPECT_EQ(Form().ActionOutOn->isVisible(), c.on) << c.column;
    EXPECT_EQ(Form().ActionOutOff->isVisible(), c.off) << c.column;
    EXPECT_EQ(Form().ActionOutRestore->isVisible(), c.restore) << c.column;
    EXPECT_EQ(Form().ActionOutRestore->text(), Text(c.caption)) << c.column;
    // Every item shown can be chosen.
    EXPECT_EQ(Form().ActionBlackOutModify->isEnabled(), c.modify) << c.column;
    EXPECT_EQ(Form().ActionOutOn->isEnabled(), c.on) << c.column;
    EXPECT_EQ(Form().ActionOutOff->isEnabled(), c.off) << c.column;
  }
  // A double click on a title selects the column's outputs; Enter opens the menu.
  page->StringGridUsciteDblClick(2, 0);
  // The rectangle reads left, top, right, bottom: column 2 from row 1 to row 8, leaving out the
  // title row.
  EXPECT_EQ(Form().StringGridUscite->Selection(), (TGridRect{2, 1, 2, 8}));
  EXPECT_TRUE(page->StringGridUsciteKeyDown(Qt::Key_Return, Qt::NoModifier));
  // The menu is still open after the handler has returned, so the handler does not wait for a
  // choice; it is hidden before the next keys are tried.
  EXPECT_TRUE(page->PopupMenuUscite->isVisible());
  page->PopupMenuUscite->hide();
  // True means that the page has dealt with the key itself, false that it leaves the key alone.
  EXPECT_TRUE(page->StringGridUsciteKeyDown(Qt::Key_Left, Qt::ShiftModifier));
  EXPECT_FALSE(page->StringGridUsciteKeyDown(Qt::Key_Down, Qt::ShiftModifier));
}

}  // namespace
