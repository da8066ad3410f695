// The sequences page against the simulator: filling, sequences created, renamed and deleted,
// phases moved and deleted, dead and invalid phases, the grid's keys and a table used beyond 127
// rows.
#include <QKeyEvent>
#include <QTimeEdit>
#include <optional>

#include "forms/common/TimePicker.h"
#include "tests/forms/programs/SequencePageFixture.h"
#include "tests/forms/support/CellContrast.h"

namespace {

using qyl::forms::clBlack;
using qyl::forms::clCream;
using qyl::forms::clMaroon;

TEST_F(SequencePageTest, FillingShowsEverySequencesPhasesAndWritesNothing) {
  Open();
  // Only numbers in use get a tab. Numbers 1 and 3 are free in this table, and the creation tests
  // below build on that.
  EXPECT_EQ(TabSequences(), (std::vector<int>{0, 2, 4}));
  EXPECT_EQ(Tabs().tabText(0), "Morning");
  ASSERT_EQ(Grid().rowCount(), 5);  // four phases, the maximum time sharing its sensor's row
  const QStringList titles = {Text(760), Text(751), Text(754), Text(752), Text(857)};
  for (int col = 0; col < 5; ++col) EXPECT_EQ(Grid().Cells(col, 0), titles[col]);
  // Cells takes the column first, then the row. Row 0 holds the titles, so phase n stands on grid
  // row n; here the 3725 seconds of the first wait show as 1h2m5s.
  EXPECT_EQ(Grid().Cells(2, 1), "1h2m5s");
  EXPECT_EQ(Grid().Cells(1, 2), Text(744));
  EXPECT_EQ(Grid().Cells(2, 2), Text(291));
  EXPECT_TRUE(Grid().Cells(3, 2).endsWith("  |  C")) << Grid().Cells(3, 2).toStdString();
  EXPECT_TRUE(Grid().Cells(2, 3).startsWith(" " + Text(843) + " 25")) << Grid().Cells(2, 3).toStdString();
  EXPECT_EQ(Grid().Cells(4, 3), "10m0s");
  EXPECT_EQ(Grid().Cells(2, 4), "20ml");
  EXPECT_TRUE(Grid().Cells(3, 4).endsWith("  B - Calcium")) << Grid().Cells(3, 4).toStdString();
  // The object in column 0 is the table row where the phase starts. Phase 3 takes table rows 2 and
  // 3, its maximum time and then the sensor row, so phase 4 starts at 4.
  EXPECT_EQ((std::vector<int>{Grid().Objects(0, 1), Grid().Objects(0, 2), Grid().Objects(0, 3), Grid().Objects(0, 4)}),
            (std::vector<int>{0, 1, 2, 4}));
  EXPECT_TRUE(Form().ActionProgramSequenzaInsert->isEnabled());
  EXPECT_FALSE(Form().ActionStepUp->isEnabled()) << "the first phase is current";

  // Going through the tabs and then through the phases of sequence 0 runs the selection handlers,
  // so the check for no writes further down covers them as well.
  for (int sequence : {2, 4, 0}) ShowSequence(sequence);
  for (int row = 1; row < Grid().rowCount(); ++row) Grid().SelectCell(0, row);
  // The argument is the sequence to show. Sequence 2 starts with the row {2, 2, 1, 0, 2}, a
  // digital sensor awaited in state 2, hence the state text 2 in the first phase's cell.
  page->RefreshSequencePage(2);
  EXPECT_EQ(Grid().Cells(2, 1), " " + Text(845) + " " + QString::fromLatin1(module->GetDigitalStateText(2)));
  EXPECT_TRUE(Writes().empty());
  EXPECT_TRUE(prompt.Messages().isEmpty());
  EXPECT_TRUE(prompt.TextInputs().isEmpty());
  EXPECT_EQ(prompt.Dialogs(), QStringList{"FormFasiNonValide"}) << "sequence 4 holds an invalid phase";
}

TEST_F(SequencePageTest, WithoutSequencesOnlyTheSequenceButtonsShow) {
  // An empty row list leaves no sequence in use, so there is no tab to show and no phase to act
  // on.
  Open([](qyl::sim::SimInstallation& installation) { SetTable(installation, {}); });
  EXPECT_FALSE(Tabs().isVisibleTo(page.get()));
  EXPECT_FALSE(Grid().isVisibleTo(page.get()));
  EXPECT_TRUE(Form().ButtonCreaSequenza->isVisibleTo(page.get()));
  EXPECT_FALSE(Form().ActionProgramSequenzaDelete->isEnabled());
}

TEST_F(SequencePageTest, CreatingTakesTheLowestFreeNumberInOneWrite) {
  Open();
  prompt.QueueText("Evening");
  // The name prompt comes first and the phase dialog second. Both answers must be queued
  // beforehand, because the call below runs through both before it returns.
  QueuePhaseDialog([](TFormFaseSequenza&) {});  // the 10-second wait it offers
  page->ActionProgramSequenzaInsertExecute();
  EXPECT_EQ(SequenceName(1), "Evening");
  EXPECT_EQ(SequenceRows(1), (std::vector<Row>{{1, 0, 0, 0, 10}}));
  // Sequence 0 fills table rows 0 to 4 and the table stays ordered by sequence number, so the new
  // row lands on 5 and the rows of sequences 2 and 4 move down by one.
  EXPECT_EQ(TableRow(5), (Row{1, 0, 0, 0, 10})) << "between sequences 0 and 2";
  EXPECT_EQ(TableDownloads(), 1);
  ExpectTableInvariants();
  EXPECT_EQ(TabSequences(), (std::vector<int>{0, 1, 2, 4}));
  EXPECT_EQ(module->SelectedSequence, 1);
}

TEST_F(SequencePageTest, AnAbandonedCreationLeavesNoSequence) {
  struct Case {
    const char* what;
    std::optional<QString> name;  // none: the prompt cancelled
    bool phaseDialog;
  };
  // Names count from one, so the name offered for number 1 is "Sequence2". Leaving it as it is
  // counts as giving no name and ends the creation before the phase dialog.
  const Case cases[] = {{"cancelled name", std::nullopt, false},
                        {"empty name", QString(), false},
                        {"default name", QStringLiteral("Sequence2"), false},
                        {"cancelled first phase", QStringLiteral("Evening"), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open();
    // Only dialogs run by the click below may count, whatever the recorder holds already.
    const qsizetype dialogs = prompt.Dialogs().size();
    if (c.name) prompt.QueueText(*c.name);
    // The false leaves the dialog unconfirmed. A good name has been entered by then, so this case
    // shows that the name is not kept when the first phase is missing.
    if (c.phaseDialog) QueuePhaseDialog([](TFormFaseSequenza&) {}, false);
    page->ActionProgramSequenzaInsertExecute();
    EXPECT_EQ(SequenceName(1), "");
    EXPECT_TRUE(SequenceRows(1).empty());
    EXPECT_EQ(TableDownloads(), 0);
    EXPECT_EQ(prompt.Dialogs().size() - dialogs, c.phaseDialog ? 1 : 0);
    EXPECT_EQ(TabSequences(), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(module->SelectedSequence, 0);
    // Each case needs an untouched installation, so the fixture is taken down by hand. GoogleTest
    // calls TearDown once more after the test body, so it has to bear a second call.
    TearDown();
  }
}

TEST_F(SequencePageTest, EveryNumberInUseRefusesCreation) {
  Open([](qyl::sim::SimInstallation& installation) {
    std::vector<Row> rows;
    // Eight sequences of one row each take the numbers 0 to 7, which leaves none free.
    for (int sequence = 0; sequence < 8; ++sequence) rows.push_back({sequence, 0, 0, 0, 5});
    SetTable(installation, rows);
  });
  EXPECT_FALSE(Form().ActionProgramSequenzaInsert->isEnabled());
  // Opening can already write, as a sequence without a name is given one. Skipping that part of
  // the trace leaves only the refused creation for Writes() to report. The handler is called
  // directly although its action is disabled, so its own check is tested.
  trace->Skip();
  page->ActionProgramSequenzaInsertExecute();
  ASSERT_FALSE(prompt.Messages().isEmpty());
  EXPECT_EQ(prompt.Messages().back().text, Text(797));
  EXPECT_EQ(prompt.Messages().back().caption, Text(786));
  EXPECT_TRUE(Writes().empty());
}

TEST_F(SequencePageTest, RenamingKeepsTheNameOnCancelOrEmptyAndCutsALongOne) {
  Open();
  // With no text queued the prompt ends as cancelled.
  page->RinominaClick();  // cancelled
  prompt.QueueText("");
  page->RinominaClick();
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(SequenceName(0), "Morning");
  // A name holds ten characters, so these eighteen are cut after "A much lon". Triggering the
  // action instead of calling the handler also checks that the two are connected.
  prompt.QueueText("A much longer name");
  page->Rinomina->trigger();
  EXPECT_EQ(SequenceName(0), "A much lon");
  EXPECT_EQ(Tabs().tabText(0), "A much lon");
  EXPECT_EQ(prompt.TextInputs().back().caption, Text(786));
  EXPECT_EQ(prompt.TextInputs().back().prompt, Text(798));
}

TEST_F(SequencePageTest, AnUnnamedSequenceIsNamedOnceByTheRefresh) {
  Open([](qyl::sim::SimInstallation& installation) {
    qyl::sim::Bytes& names = MainItem(installation, kNames);
    // The first 11 bytes are the name of sequence 0, ten characters and one byte more. Zeroed,
    // they make it unnamed. No answer is queued, so the prompt is cancelled and the default name
    // is stored, which keeps later refreshes from asking again.
    std::fill(names.begin(), names.begin() + 11, 0);
  });
  EXPECT_EQ(prompt.TextInputs().size(), 1);
  EXPECT_EQ(SequenceName(0), "Sequence1");
  EXPECT_EQ(Tabs().tabText(0), "Sequence1");
}

TEST_F(SequencePageTest, ASensorPhaseWithItsMaximumTimeMovesAndGoesWhole) {
  Open();
  const std::vector<Row> before = SequenceRows(0);
  // SelectPhase counts from 1 like the grid rows, while SelectedSequenceStep counts from 0: phase
  // 3 is step 2, and step 1 after the move up.
  SelectPhase(3);
  page->ActionStepUpExecute();
  // Phase 3 owns rows 2 and 3 and they pass row 1 together. If only one of them moved, the maximum
  // time would be parted from its sensor row.
  EXPECT_EQ(SequenceRows(0), (std::vector<Row>{before[0], before[2], before[3], before[1], before[4]}));
  // TableDownloads counts from its previous call, so each check in this test sees only the
  // downloads since the one before.
  EXPECT_EQ(TableDownloads(), 1);
  EXPECT_EQ(module->SelectedSequenceStep, 1) << "the moved phase stays current";
  EXPECT_EQ(Grid().Cells(4, 2), "10m0s");
  page->ActionStepDownExecute();
  EXPECT_EQ(SequenceRows(0), before);

  SelectPhase(4);
  // Phase 4 is the last of sequence 0 and the next table row belongs to sequence 2. The handler is
  // called in spite of the disabled action to test its own limit.
  EXPECT_FALSE(Form().ActionStepDown->isEnabled());
  page->ActionStepDownExecute();  // never into the next sequence
  EXPECT_EQ(SequenceRows(0), before);
  EXPECT_EQ(TableDownloads(), 1) << "the move back; the refused one wrote nothing";

  SelectPhase(3);
  prompt.QueueAnswer(qyl::pbYes);
  page->ActionStepDeleteExecute();
  EXPECT_EQ(prompt.Questions().back().text, Text(791));
  EXPECT_EQ(prompt.Questions().back().defaultButton, qyl::pbNo);
  EXPECT_EQ(SequenceRows(0), (std::vector<Row>{before[0], before[1], before[4]}));
  EXPECT_EQ(TableDownloads(), 1);
  ExpectTableInvariants();
  EXPECT_EQ(Grid().rowCount(), 4);
  // Step 2 is now the former phase 4, which moved up into the place of the deleted one.
  EXPECT_EQ(module->SelectedSequenceStep, 2);
}

TEST_F(SequencePageTest, DeletingSequencesAndTheirLastPhase) {
  Open();
  prompt.QueueAnswer(qyl::pbNo);
  page->ActionProgramSequenzaDeleteExecute();
  EXPECT_EQ(SequenceRows(0).size(), 5);
  prompt.QueueAnswer(qyl::pbYes);
  page->ActionProgramSequenzaDeleteExecute();
  EXPECT_EQ(prompt.Questions().back().text, Text(789));
  EXPECT_TRUE(SequenceRows(0).empty());
  EXPECT_EQ(SequenceName(0), "");
  EXPECT_EQ(TabSequences(), (std::vector<int>{2, 4}));
  EXPECT_EQ(TableDownloads(), 1);
  ExpectTableInvariants();

  // A one-row sequence asks the sequence's question.
  TearDown();
  // The row {2, 0, 0, 1, 60} is the maximum time of the sensor row after it: its fourth number is
  // 1, where a plain wait has 0. Both rows together are one phase.
  Open([](qyl::sim::SimInstallation& installation) { SetTable(installation, {{0, 0, 0, 0, 5}, {2, 0, 0, 1, 60}, {2, 2, 0, 3, 250}}); });
  prompt.QueueAnswer(qyl::pbYes);
  page->ActionStepDeleteExecute();
  EXPECT_EQ(prompt.Questions().back().text, Text(789));
  // The only phase of sequence 2 has two rows: the phase's question, and the name goes too.
  ShowSequence(2);
  prompt.QueueAnswer(qyl::pbYes);
  page->ActionStepDeleteExecute();
  EXPECT_EQ(prompt.Questions().back().text, Text(791));
  EXPECT_TRUE(SequenceRows(2).empty());
  EXPECT_EQ(SequenceName(2), "");
  EXPECT_FALSE(Tabs().isVisibleTo(page.get()));
}

TEST_F(SequencePageTest, APhaseWhoseDeviceLeftIsPaintedDeadAndModifiedAsANewPhase) {
  Open();
  engine->ChangeFaults(kPumpModule, [](qyl::sim::SimFaults& faults) { faults.absent = true; });
  Poll();
  EXPECT_TRUE(page->SequenceHasDeadPhases(0));
  // CellLook takes the grid row first, unlike Cells. Row 4 is the dosing phase, which needs the
  // absent pump module, and row 1 is a wait, which needs no device.
  const TSequencePage::TCellLook dead = page->CellLook(4, 0);
  const TSequencePage::TCellLook live = page->CellLook(1, 0);
  EXPECT_EQ((std::pair{dead.brush, dead.font}), (std::pair{clMaroon, clCream}));
  EXPECT_EQ((std::pair{live.brush, live.font}), (std::pair{clCream, clBlack}));
  // The mark is added to the tab's text while painting, and grab() paints at once, without a shown
  // window or the event loop.
  Tabs().grab();  // painting marks the dead sequence's tab
  EXPECT_TRUE(Tabs().tabText(0).startsWith("     Morning"));

  SelectPhase(4);
  EXPECT_FALSE(Form().ActionStepModify->isEnabled());
  // Starting from true makes the later check fail if the dialog never ran. The dialog is left
  // unconfirmed, so the dead phase stays and remains current as step 3.
  bool editing = true;
  QueuePhaseDialog([&editing](TFormFaseSequenza& dialog) { editing = dialog.FEditing; }, false);
  page->ActionStepModifyExecute();
  EXPECT_FALSE(editing);
  EXPECT_EQ(module->SelectedSequenceStep, 3);
}

TEST_F(SequencePageTest, EveryCellsTextReadsOnItsFill) {
  Open();
  engine->ChangeFaults(kPumpModule, [](qyl::sim::SimFaults& faults) { faults.absent = true; });
  Poll();  // the title on teal, live phases on cream, the pump's dead phase on maroon
  qyl::test::ExpectCellTextsReadable(Grid(), 5);
}

TEST_F(SequencePageTest, InvalidPhasesGoLastToFirstOrWithTheirSequence) {
  const auto table = [](qyl::sim::SimInstallation& installation) {
    // Kind 255 is no known kind, so table rows 2 and 4 are the invalid phases, each between or
    // after valid waits of sequence 4.
    SetTable(installation, {{0, 0, 0, 0, 5}, {4, 0, 0, 0, 30}, {4, 255, 0, 0, 1}, {4, 0, 0, 0, 40}, {4, 255, 0, 0, 2}});
  };
  Open(table);
  // Showing a sequence with invalid phases opens this dialog, so its answer has to be queued
  // before ShowSequence.
  prompt.QueueDialog("FormFasiNonValide", [](QDialog& dialog) { qyl::test::Press(dialog, "ButtonDeleteFasi"); });
  ShowSequence(4);
  EXPECT_EQ(SequenceRows(4), (std::vector<Row>{{4, 0, 0, 0, 30}, {4, 0, 0, 0, 40}}));
  // Each invalid phase is deleted with its own download. Going from last to first keeps the
  // remaining row numbers right: deleting row 2 first would move the other invalid row from 4 to
  // 3.
  EXPECT_EQ(TableDownloads(), 2);
  ExpectTableInvariants();

  TearDown();
  Open(table);
  prompt.QueueDialog("FormFasiNonValide", [](QDialog& dialog) { qyl::test::Press(dialog, "ButtonDeleteSequenza"); });
  ShowSequence(4);
  EXPECT_TRUE(SequenceRows(4).empty());
  EXPECT_EQ(SequenceName(4), "");
  EXPECT_TRUE(prompt.Questions().isEmpty());
}

TEST_F(SequencePageTest, DeleteAndEnterKeysActOnTheSelectedPhase) {
  Open();
  SelectPhase(2);
  prompt.QueueAnswer(qyl::pbNo);
  QKeyEvent deleteKey(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  // sendEvent delivers the key straight to the grid and returns when it is handled, so no keyboard
  // focus is needed and the question can be checked on the next line.
  QCoreApplication::sendEvent(&Grid(), &deleteKey);
  EXPECT_EQ(prompt.Questions().size(), 1);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  // No script is queued for the phase dialog, so it is recorded and closes without a change to the
  // table.
  QCoreApplication::sendEvent(&Grid(), &enter);
  EXPECT_EQ(prompt.Dialogs(), QStringList{"FormFaseSequenza"});
  EXPECT_EQ(TableDownloads(), 0);
}

TEST_F(SequencePageTest, ATableBeyond127RowsIsUsedWhole) {
  Open([](qyl::sim::SimInstallation& installation) {
    std::vector<Row> rows = {{0, 0, 0, 0, 5}};
    // One row of sequence 0 and 158 rows of sequence 5 fill table rows 0 to 158, with waits of 100
    // to 257 seconds. Row numbers above 127 would turn negative in a signed byte, and one row is
    // left free.
    for (int k = 0; k < 158; ++k) rows.push_back({5, 0, 0, 0, 100 + k});
    SetTable(installation, rows);
  });
  ShowSequence(5);
  EXPECT_EQ(Grid().rowCount(), 159);
  SelectPhase(150);
  QueuePhaseDialog([](TFormFaseSequenza& dialog) { qyl::forms::SetPickerSeconds(*dialog.Form().TimeDelay, 7); });
  page->ActionStepInsertExecute();
  // Sequence 0 takes only row 0, so phase 150 of sequence 5 is table row 150 and the new phase
  // goes to 151. The last wait, 257 seconds, moves from row 158 to 159.
  EXPECT_EQ(TableRow(151), (Row{5, 0, 0, 0, 7}));
  EXPECT_EQ(TableRow(159), (Row{5, 0, 0, 0, 257}));
  EXPECT_EQ(module->SelectedSequenceStep, 150);
  // The first insertion took the last free row. This one is confirmed as well, but it must be
  // refused without pushing the last row out of the table.
  QueuePhaseDialog([](TFormFaseSequenza&) {});
  page->ActionStepInsertExecute();
  EXPECT_EQ(prompt.Messages().back().text, Text(795));
  EXPECT_EQ(TableRow(159), (Row{5, 0, 0, 0, 257}));
}

}  // namespace
