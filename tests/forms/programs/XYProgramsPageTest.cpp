// The XY programs page against the simulator: the list, a program's rows shown in the editor,
// filling without writes, inserting, deleting, locking and the status refresh.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>
#include <functional>

#include "tag/Tag.h"
#include "forms/programs/EditorMarks.h"
#include "translator/TTranslator.h"
#include "tests/forms/programs/XYProgramsPageFixture.h"

namespace {

using qyl::forms::clYellow;

// Opens the page on an installation with programs in slots 0, 2 and 5 and checks what the editor
// shows against what reaches the device. Slots are fixed places in the device's tables, while list
// rows and the numbers shown count only the programs in use, so slot 5 is row 2 and reads as 3.
// Selecting a row fills the editor; edits stay in the widgets, marked yellow, until they are
// stored or another program is shown. Every test also checks the writes, which Writes() returns
// only since its last call.
TEST_F(XYProgramsPageTest, ListNumbersTheProgramsInUseAndFillingWritesNothing) {
  Open();
  EXPECT_EQ(ListedSlots(), (std::vector<int>{0, 2, 5}));
  EXPECT_EQ(List().item(2)->text(), module->Translator->GetComposedString(626, "3"));
  EXPECT_EQ(host.pageButtons, std::vector<int>{1009});
  EXPECT_EQ(List().currentRow(), 0);
  EXPECT_TRUE(Form().ActionProgramMultipleSave->isEnabled());
  EXPECT_TRUE(Form().ActionProgramMultipleDelete->isEnabled());
  // Ends on slot 0 so that each of the three programs is filled after a real change of selection,
  // the first one included.
  for (int slot : {2, 5, 0}) ShowSlot(slot);
  // Showing the tab and refreshing the locks are further ways to fill the page, and they must be
  // as free of writes as a selection.
  page->TabProgrammiXYShow();
  page->RefreshLockStates();
  EXPECT_TRUE(Writes().empty());
  EXPECT_TRUE(prompt.Messages().isEmpty());
  EXPECT_FALSE(page->HasEditorChanges());
}

TEST_F(XYProgramsPageTest, AProgramShowsItsWindowFirstAndThirdConditionAndActions) {
  Open();
  ShowSlot(0);
  EXPECT_FALSE(Form().CheckGiornoInteroXY->isChecked());
  EXPECT_EQ(Form().TimeInizioXY->time(), QTime(8, 0));
  EXPECT_EQ(Form().TimeFineXY->time(), QTime(20, 0));
  EXPECT_FALSE(Form().CheckMaxTempo->isChecked());
  // isVisibleTo() tells whether the widget would show if the page did, so it works without the
  // page being on screen.
  EXPECT_FALSE(Form().EditMaxTempo->isVisibleTo(page.get()));
  // V1: the first row, temperature at least 25.0 with hysteresis 0.5.
  EXPECT_EQ(Form().ComboBoxV1->currentData().toInt(), 0);
  // The tag holds the row the condition was read from: 0 here and 2 for V2, whose row 1 gave way
  // to row 2.
  EXPECT_EQ(qyl::forms::Tag(Form().ComboBoxV1), 0);
  EXPECT_EQ(Form().ComboBoxC1->currentIndex(), 2);
  EXPECT_TRUE(Form().CheckRifV1->isChecked());
  EXPECT_DOUBLE_EQ(Form().EditRifV1->GetDouble(), 25.0);
  EXPECT_DOUBLE_EQ(Form().EditIsteresiV1->GetDouble(), 0.5);
  EXPECT_EQ(Form().LabelIsteresiV1->text(), Text(631));
  // V2: the third row replaced the second: the level sensor in its second state for 30 s.
  EXPECT_EQ(qyl::forms::Tag(Form().ComboBoxV2), 2);
  EXPECT_EQ(Form().ComboBoxV2->currentData().toInt(), 5);
  EXPECT_TRUE(Form().ComboLevelsV2->isVisibleTo(page.get()));
  EXPECT_FALSE(Form().ComboBoxC2->isVisibleTo(page.get()));
  EXPECT_EQ(Form().ComboLevelsV2->currentIndex(), 1);
  // For a level sensor the hysteresis field holds a minimum time instead, so its caption is text
  // 630 rather than 631 and its unit is seconds.
  EXPECT_DOUBLE_EQ(Form().EditIsteresiV2->GetDouble(), 30);
  EXPECT_EQ(Form().LabelIsteresiV2->text(), Text(630));
  EXPECT_EQ(Form().LabelUMIsteresiV2->text(), "s");
  // A1 switches output 3 of the first unit on; A2 doses 10 ml of pump B every 10 minutes.
  EXPECT_EQ(Form().ComboBoxA1->currentIndex(), 1);
  // Indexes count from 0 and the captions from 1, so output 3 is index 2.
  EXPECT_EQ(Form().ComboUscitaA1->currentIndex(), 2);
  EXPECT_EQ(Form().ComboUscitaA1->itemText(0), "1 - Filter");
  EXPECT_EQ(Form().ComboLivelloA1->currentIndex(), 1);
  EXPECT_FALSE(Form().EditDosaturaA1->isVisibleTo(page.get()));
  EXPECT_EQ(Form().ComboUscitaA2->currentIndex(), 1);
  EXPECT_EQ(Form().ComboUscitaA2->itemText(1), "B - Calcium");
  EXPECT_DOUBLE_EQ(Form().EditDosaturaA2->GetDouble(), 10);
  EXPECT_EQ(Form().TimeIntervalloA2->time(), QTime(0, 10));
  EXPECT_FALSE(Form().ComboLivelloA2->isVisibleTo(page.get()));
  EXPECT_EQ(Form().ComboBoxA3->currentIndex(), 0);
  EXPECT_FALSE(Form().ComboUscitaA3->isVisibleTo(page.get()));

  // Program 2: 90 minutes, its condition on curve 1 in user units.
  ShowSlot(2);
  EXPECT_TRUE(Form().CheckGiornoInteroXY->isChecked());
  EXPECT_FALSE(Form().TimeInizioXY->isVisibleTo(page.get()));
  EXPECT_TRUE(Form().CheckMaxTempo->isChecked());
  EXPECT_DOUBLE_EQ(Form().EditMaxTempo->GetDouble(), 90);
  EXPECT_EQ(Form().ComboUnitaTempoMax->currentIndex(), 1);
  EXPECT_TRUE(Form().CheckCurvaV1->isChecked());
  EXPECT_TRUE(Form().ButtonCurvaV1->isVisibleTo(page.get()));
  EXPECT_FALSE(Form().EditRifV1->isVisibleTo(page.get()));
  // The button's tag is the row in the device's curve table, and -1 stands for no curve. It is not
  // the index of the buffer, which goes by condition: V1 uses buffer 0 whichever row it came from.
  EXPECT_EQ(qyl::forms::Tag(Form().ButtonCurvaV1), 1);
  EXPECT_DOUBLE_EQ(host.members.FCurveBuffer[0][0], 24.0);
  // The last of the 12 points, so the whole curve has been read.
  EXPECT_DOUBLE_EQ(host.members.FCurveBuffer[0][11], 25.0);
  EXPECT_FALSE(Form().ComboBoxC2->isVisibleTo(page.get()));

  // Program 3 names a curve row the table does not hold: no curve.
  ShowSlot(5);
  // The condition falls back to a fixed reference, and the unusable row number, 9, raises no
  // message.
  EXPECT_TRUE(Form().CheckRifV1->isChecked());
  EXPECT_EQ(qyl::forms::Tag(Form().ButtonCurvaV1), -1);
  EXPECT_TRUE(prompt.Messages().isEmpty());
  EXPECT_TRUE(Writes().empty());
}

// However the user chooses a program, the editor shows it: a mouse press makes the item current
// before it selects it, the keys and a programmatic choice select it at once.
TEST_F(XYProgramsPageTest, AProgramChosenByMouseKeysOrProgramIsShown) {
  Open();
  // The list needs a size and a place on screen before its items have rectangles to click and it
  // can take keys.
  place->resize(1024, 700);
  place->show();
  const struct {
    const char* way;
    std::function<void(QListWidget&, int)> choose;
  } ways[] = {{"mouse press and release",
               [](QListWidget& list, int row) {
                 // visualItemRect() is in the viewport's coordinates, so the mouse events go to
                 // the viewport; the keys go to the list itself.
                 const QPoint centre = list.visualItemRect(list.item(row)).center();
                 QTest::mousePress(list.viewport(), Qt::LeftButton, {}, centre);
                 QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, centre);
               }},
              {"arrow keys",
               [](QListWidget& list, int row) {
                 // Bounded by the number of items, so a list that ignores the keys ends the loop
                 // and fails the check on the current row instead of hanging.
                 for (int step = 0; step < list.count() && list.currentRow() != row; ++step)
                   QTest::keyClick(&list, row > list.currentRow() ? Qt::Key_Down : Qt::Key_Up);
               }},
              {"program", [](QListWidget& list, int row) { list.setCurrentRow(row); }}};
  for (const auto& way : ways) {
    // The list starts on row 0 and each later way starts on row 2, so with this order every choice
    // really changes the row.
    for (const int row : {1, 0, 2}) {
      SCOPED_TRACE(testing::Message() << way.way << ", row " << row);
      way.choose(List(), row);
      // The checks below depend on the row, so they are pointless if the choice did not land on
      // it.
      ASSERT_EQ(List().currentRow(), row);
      for (QWidget* group : std::initializer_list<QWidget*>{Form().GroupBoxV1, Form().GroupBoxA1, Form().PanelMaxTempo})
        EXPECT_TRUE(group->isVisibleTo(page.get())) << group->objectName().toStdString();
      EXPECT_TRUE(Form().ActionProgramMultipleLockUnlock->isEnabled());
      // Program 1 holds a validity window, program 2 a maximum time of 90 minutes.
      EXPECT_EQ(Form().CheckGiornoInteroXY->isChecked(), row != 0);
      EXPECT_EQ(Form().CheckMaxTempo->isChecked(), row == 1);
      if (row == 1) {
        EXPECT_DOUBLE_EQ(Form().EditMaxTempo->GetDouble(), 90);
      }
    }
  }
  EXPECT_TRUE(Writes().empty());
}

TEST_F(XYProgramsPageTest, InsertTakesTheFirstFreeSlotWholeDayAndSelectsIt) {
  Open();
  Form().ActionProgramMultipleInsert->trigger();
  // Slots 0, 2 and 5 are taken, so 1 is the first free one. The whole day runs from 0 to 43200,
  // which is 24 h in steps of 2 s. The program's own entry comes last, its 0 replacing the 65535
  // of a free slot.
  EXPECT_EQ(Writes(), Lines({"MainUnit TempoValiditaXY[1] InizioXY=0", "MainUnit TempoValiditaXY[1] FineXY=43200",
                             "MainUnit TempoProgrammiComplessi[1]=0"}));
  EXPECT_EQ(ListedSlots(), (std::vector<int>{0, 1, 2, 5}));
  // The list follows slot order, so slot 1 lands between slots 0 and 2 and not at the end.
  EXPECT_EQ(List().currentRow(), 1);
  EXPECT_TRUE(Form().CheckGiornoInteroXY->isChecked());
  EXPECT_EQ(Form().ComboBoxV1->currentIndex(), 0);
  EXPECT_EQ(Form().ComboBoxA1->currentIndex(), 0);
  EXPECT_FALSE(Form().ComboBoxC1->isVisibleTo(page.get()));
  // Nothing to store yet.
  Form().ActionProgramMultipleSave->trigger();
  ASSERT_EQ(prompt.Messages().size(), 1);
  EXPECT_EQ(prompt.Messages().back().text, Text(636));
  EXPECT_TRUE(Writes().empty());
}

TEST_F(XYProgramsPageTest, InsertWithEverySlotInUseIsRefused) {
  // A free slot holds 65535, so zeros throughout make every slot count as used.
  Open([](qyl::sim::SimInstallation& installation) { std::ranges::fill(MainItem(installation, 43).contents, 0); });
  Form().ActionProgramMultipleInsert->trigger();
  ASSERT_EQ(prompt.Messages().size(), 1);
  EXPECT_EQ(prompt.Messages().back().text, Text(632));
  EXPECT_EQ(prompt.Messages().back().caption, Text(633));
  // A full table does not disable the action; the refusal comes only when it is triggered.
  EXPECT_TRUE(Form().ActionProgramMultipleInsert->isEnabled());
  EXPECT_TRUE(Writes().empty());
}

TEST_F(XYProgramsPageTest, WithoutValidityWindowsTheWholeDayBoxIsFixedAndInsertWritesNoWindow) {
  Open([](qyl::sim::SimInstallation& installation) {
    // Takes the table of validity windows out of the device before the page is built. Programs can
    // then only run the whole day, and an insert writes the program's entry alone.
    std::erase_if(installation.devices.front().items, [](const qyl::sim::SimItem& item) { return item.serialCode == 56; });
  });
  EXPECT_TRUE(Form().CheckGiornoInteroXY->isChecked());
  EXPECT_FALSE(Form().CheckGiornoInteroXY->isEnabled());
  Form().ActionProgramMultipleInsert->trigger();
  EXPECT_EQ(Writes(), Lines({"MainUnit TempoProgrammiComplessi[1]=0"}));
}

TEST_F(XYProgramsPageTest, DeleteAsksThenFreesTheSlotAndItsRows) {
  Open();
  ShowSlot(2);
  // The answer has to be waiting before the action asks its question.
  prompt.QueueAnswer(qyl::pbNo);
  Form().ActionProgramMultipleDelete->trigger();
  EXPECT_TRUE(Writes().empty());
  prompt.QueueAnswer(qyl::pbYes);
  // Slot 2 owns curve row 1, output row 1 and condition row 3. Its output row is the last in use
  // and is simply cleared to 255. Slot 5's condition moves from row 4 to row 3, naming only the
  // fields that differ, and row 4 is cleared. No dosing row belongs to slot 2, so that table is
  // not written.
  Form().ActionProgramMultipleDelete->trigger();
  EXPECT_EQ(prompt.Questions().back().text, Text(634));
  // The slot first, then each table whole: the later rows move up; the curve is freed.
  EXPECT_EQ(Writes(), Lines({"MainUnit TempoProgrammiComplessi[2]=65535", "MainUnit CurveRiferimenti[1][0]=-32768",
                             "MainUnit UsciteProgrammiComplessi[1] IndiceProgramma=255 IndiceCiabatta=255 StatoUscita=255",
                             "MainUnit RelazioniProgrammiComplessi[3] IndiceProgramma=5 RiferimentoCurva=9 IsteresiMinTempo=0",
                             "MainUnit RelazioniProgrammiComplessi[4] IndiceProgramma=255 IndiceSensore=255 "
                             "Condizione=255 RiferimentoCurva=-1 IsteresiMinTempo=65535"}));
  // Slot 5 stays in its slot, since only table rows move up. It is now the second program, so it
  // is selected and its number drops from 3 to 2.
  EXPECT_EQ(ListedSlots(), (std::vector<int>{0, 5}));
  EXPECT_EQ(List().currentRow(), 1);
  EXPECT_EQ(List().item(1)->text(), module->Translator->GetComposedString(626, "2"));
}

TEST_F(XYProgramsPageTest, LockAndUnlockChangeTheStateShownAndWriteNothing) {
  Open();
  ShowSlot(2);
  Form().ActionProgramMultipleLockUnlock->trigger();
  // The lock is kept in the data module by slot, whereas the icons below go by list row: slot 2 is
  // row 1.
  EXPECT_TRUE(module->IsXYProgramLocked(2));
  EXPECT_TRUE(Form().ActionProgramMultipleLockUnlock->isChecked());
  // The action's caption follows the state: text 652 while locked, 651 while unlocked.
  EXPECT_EQ(Form().ActionProgramMultipleLockUnlock->text(), Text(652));
  EXPECT_TRUE(Form().ImageLock->isVisibleTo(page.get()));
  EXPECT_FALSE(List().item(1)->icon().isNull());
  EXPECT_TRUE(List().item(0)->icon().isNull());
  Form().ActionProgramMultipleLockUnlock->trigger();
  EXPECT_FALSE(module->IsXYProgramLocked(2));
  EXPECT_FALSE(Form().ActionProgramMultipleLockUnlock->isChecked());
  EXPECT_EQ(Form().ActionProgramMultipleLockUnlock->text(), Text(651));
  EXPECT_FALSE(Form().ImageLock->isVisibleTo(page.get()));
  EXPECT_TRUE(List().item(1)->icon().isNull());
  EXPECT_TRUE(Writes().empty());
}

TEST_F(XYProgramsPageTest, StatusRefreshKeepsYellowEditsAndShowsTheLock) {
  Open();
  ShowSlot(0);
  Form().EditRifV1->SetDouble(26.0);
  // SetDouble() alone stands for the program filling the field; the signal makes it the user's
  // edit and turns it yellow.
  emit Form().EditRifV1->textEdited(Form().EditRifV1->text());
  EXPECT_EQ(qyl::programs::FaceColour(*Form().EditRifV1), clYellow);
  // Locks behind the page's back, so nothing on it changes until the refresh.
  module->LockXYProgram(0);
  page->RefreshLockStates();
  // A refill would have brought back the stored 25.0. With edits pending, the refresh updates only
  // the lock's signs.
  EXPECT_DOUBLE_EQ(Form().EditRifV1->GetDouble(), 26.0);
  EXPECT_EQ(qyl::programs::FaceColour(*Form().EditRifV1), clYellow);
  EXPECT_TRUE(Form().ImageLock->isVisibleTo(page.get()));
  EXPECT_TRUE(Form().ActionProgramMultipleLockUnlock->isChecked());
  EXPECT_FALSE(List().item(0)->icon().isNull());

  // Without edits the page is filled again on the same program.
  ShowSlot(2);
  // Locks a program other than the one shown: its list icon must appear while the editor's lock
  // picture stays hidden.
  module->LockXYProgram(5);
  page->RefreshLockStates();
  EXPECT_EQ(List().currentRow(), 1);
  EXPECT_FALSE(Form().ImageLock->isVisibleTo(page.get()));
  EXPECT_FALSE(List().item(2)->icon().isNull());
  EXPECT_TRUE(Writes().empty());
}

TEST_F(XYProgramsPageTest, EditsTurnYellowOnlyWhenTheUserMakesThem) {
  Open();
  ShowSlot(0);
  EXPECT_FALSE(page->HasEditorChanges());
  // Slot 0 has a window, so this first click ticks the box and the next one unticks it.
  Form().CheckGiornoInteroXY->click();
  EXPECT_TRUE(Form().CheckGiornoInteroXY->isChecked());
  EXPECT_EQ(qyl::programs::CaptionColour(*Form().CheckGiornoInteroXY), clYellow);
  Form().CheckGiornoInteroXY->click();  // unticked: both pickers at 00:00
  EXPECT_EQ(Form().TimeInizioXY->time(), QTime(0, 0));
  EXPECT_TRUE(Form().TimeFineXY->isVisibleTo(page.get()));
  Choose(*Form().ComboBoxV2, 1);  // another sensor by hand: its defaults
  EXPECT_EQ(qyl::programs::FaceColour(*Form().ComboBoxV2), clYellow);
  // The sensor's defaults replace all that the old condition held: no curve, a fixed reference and
  // a hysteresis of 0 where 30 s stood.
  EXPECT_EQ(qyl::forms::Tag(Form().ButtonCurvaV2), -1);
  EXPECT_TRUE(Form().CheckRifV2->isChecked());
  EXPECT_DOUBLE_EQ(Form().EditIsteresiV2->GetDouble(), 0);
  EXPECT_DOUBLE_EQ(Form().EditRifV2->GetDouble(), module->GetSensorLimit(qyl::datamodule::slDefault));
  EXPECT_TRUE(page->HasEditorChanges());
  // Selecting another program fills the editor afresh, which drops the unsaved edits together with
  // their yellow.
  ShowSlot(2);
  EXPECT_NE(qyl::programs::FaceColour(*Form().ComboBoxV2), clYellow);
  EXPECT_FALSE(page->HasEditorChanges());
  EXPECT_TRUE(Writes().empty());
}

}  // namespace
