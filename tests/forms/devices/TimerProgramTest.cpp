// Hour programs of an output against the simulator: the grid, and the timer dialog's round trips
// through insert, modify, duplicate and delete.
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

#include "forms/devices/TFormProgTimer.h"
#include "tests/forms/devices/PowerUnitPageFixture.h"
#include "ui_TFormProgTimer.h"

namespace {

using qyl::test::Press;
using Script = std::function<void(Ui::TFormProgTimer&, QDialog&)>;

// Works the hour programs of one power unit output through the grid and the timer dialog. A test
// opens an output, selects a grid line, queues a script for the dialog and then runs the action,
// since the action opens the dialog itself and the script must be waiting. The grid ties each line
// to a row of ProgrammiOrari through its Objects, and Writes() shows which row the action really
// changed. Uscita decides whether a row is in use: it holds the output, or 63 for a free row.
class TimerProgramTest : public PowerUnitPageTest {
 protected:
  // Power unit 1's first output: ProgrammiOrari rows 0 and 3.
  void OpenOutput(int unitNode = 0, int output = 1) {
    Open();
    Choose(unitNode, output);
  }
  // The cast is unchecked, so the queued name must belong to a TFormProgTimer. The script is
  // copied into the callback, which runs after this function has returned.
  void QueueTimerDialog(const Script& script) {
    prompt.QueueDialog("FormProgTimer", [script](QDialog& dialog) {
      script(static_cast<TFormProgTimer&>(dialog).Form(), dialog);
    });
  }
  static void Set(QTimeEdit* picker, int hours, int minutes) { picker->setTime(QTime(hours, minutes)); }
  TStringGrid& Grid() { return *Form().StringGridTimer; }
};

TEST_F(TimerProgramTest, GridListsTheOutputsProgramsWithTheirRows) {
  OpenOutput();
  EXPECT_EQ(Form().PageControlUP->currentWidget(), Form().TabUPOut);
  EXPECT_EQ(Form().EditNomeOut->text(), "Filter");
  // Objects(0, 0) on the header line holds the number of programs; on the lines below, the same
  // column holds the table row, which here is 0 and then 3.
  EXPECT_EQ(Grid().Objects(0, 0), 2);
  EXPECT_EQ(Grid().Objects(0, 1), 0);
  EXPECT_EQ(Grid().Objects(0, 2), 3);
  // Start and end are stored in steps of two seconds: the raw 240 is 480 s, or 8 minutes, and 600
  // is 20 minutes. The days are a bit mask, where 69 = 1 + 4 + 64 gives the first, third and
  // seventh day.
  EXPECT_EQ(Grid().Cells(1, 1), "00h.08m");
  EXPECT_EQ(Grid().Cells(2, 1), "00h.20m");
  EXPECT_EQ(Grid().Cells(5, 1), Text(121) + " " + Text(123) + " " + Text(127));
  EXPECT_EQ(Grid().Cells(2, 2), "24h.00m");
  Grid().SelectCell(1, 1);
  for (QAction* action : {Form().ActionTimerInsert, Form().ActionTimerModify, Form().ActionTimerDelete,
                          Form().ActionTimerDuplicate})
    EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
}

TEST_F(TimerProgramTest, InsertWritesTheRowWithTheOutputLast) {
  OpenOutput();
  QueueTimerDialog([](Ui::TFormProgTimer& form, QDialog& dialog) {
    // From 8:00 comes 28800 / 2 = 14400 and from 9:30 comes 17100, while the on and off times are
    // stored in whole seconds, 600 and 36000. Unchecking six days leaves the mask at 1. Uscita
    // goes last, so the row stays free until it is complete.
    Set(form.TimeInizioT, 8, 0);
    Set(form.TimeFineT, 9, 30);
    Set(form.TimeOn, 0, 10);
    Set(form.TimeOff, 10, 0);
    for (QCheckBox* day : {form.CheckMar, form.CheckMer, form.CheckGio, form.CheckVen, form.CheckSab, form.CheckDom})
      day->setChecked(false);
    Press(dialog, "ButtonOk");
  });
  page->ActionTimerInsertExecute();
  EXPECT_EQ(Writes(), Lines({"PowerUnit1 ProgrammiOrari[2] IstanteInizio=14400",
                             "PowerUnit1 ProgrammiOrari[2] IstanteFine=17100", "PowerUnit1 ProgrammiOrari[2] TempoON=600",
                             "PowerUnit1 ProgrammiOrari[2] TempoOFF=36000",
                             "PowerUnit1 ProgrammiOrari[2] GiorniSettimanaON=1", "PowerUnit1 ProgrammiOrari[2] Uscita=0"}));
  EXPECT_EQ(Grid().Objects(0, 0), 3);
  // The selected line is the new program's, found by its table row and not by its position, as row
  // 2 is listed between rows 0 and 3.
  EXPECT_EQ(Grid().Objects(0, Grid().Row()), 2);
}

TEST_F(TimerProgramTest, InvalidEntriesShowTheirMessageAndWriteNothing) {
  OpenOutput();
  // The dialog opens with equal start and end, which is an error by itself. The other entries
  // therefore move the end to 1:00 first, so that their own value is what gets refused: no day
  // chosen, or an on or off time of 10:01.
  const std::function<void(Ui::TFormProgTimer&)> entries[] = {
      [](Ui::TFormProgTimer& form) { Set(form.TimeOn, 1, 0); },  // start equals end
      [](Ui::TFormProgTimer& form) {
        Set(form.TimeFineT, 1, 0);
        for (QCheckBox* day : form.PanelOnda->findChildren<QCheckBox*>()) day->setChecked(false);
      },
      [](Ui::TFormProgTimer& form) {
        Set(form.TimeFineT, 1, 0);
        Set(form.TimeOn, 10, 1);
      },
      [](Ui::TFormProgTimer& form) {
        Set(form.TimeFineT, 1, 0);
        Set(form.TimeOff, 10, 1);
      },
  };
  for (const auto& entry : entries) {
    QueueTimerDialog([entry](Ui::TFormProgTimer& form, QDialog& dialog) {
      entry(form);
      Press(dialog, "ButtonOk");
      EXPECT_TRUE(dialog.isVisible() || dialog.result() == QDialog::Rejected);
      // The refused dialog has to be closed by its cancel button, or the action would not return.
      Press(dialog, "ButtonAnnulla");
    });
    page->ActionTimerInsertExecute();
  }
  EXPECT_TRUE(Writes().empty());
  ASSERT_EQ(prompt.Messages().size(), 4);
  for (const auto& shown : prompt.Messages()) {
    EXPECT_EQ(shown.text, Text(281));
    EXPECT_EQ(shown.caption, Text(278));
    EXPECT_EQ(shown.icon, qyl::PromptIcon::Error);
  }
}

TEST_F(TimerProgramTest, WholeDayOpensCheckedAndModifyRewritesTheRow) {
  OpenOutput();
  Grid().SelectCell(1, 2);  // row 3: all day
  QueueTimerDialog([](Ui::TFormProgTimer& form, QDialog& dialog) {
    EXPECT_TRUE(form.CheckGiornoIntero->isChecked());
    EXPECT_TRUE(form.TimeInizioT->isHidden());
    EXPECT_EQ(form.TimeOn->time(), QTime(0, 10));
    Press(dialog, "ButtonOk");
  });
  page->ActionTimerModifyExecute();
  // Ok without a change still sends all six fields, and the record notes each as unchanged because
  // the row already held the same values.
  EXPECT_EQ(Writes(), Lines({"PowerUnit1 ProgrammiOrari[3] unchanged", "PowerUnit1 ProgrammiOrari[3] unchanged",
                             "PowerUnit1 ProgrammiOrari[3] unchanged", "PowerUnit1 ProgrammiOrari[3] unchanged",
                             "PowerUnit1 ProgrammiOrari[3] unchanged", "PowerUnit1 ProgrammiOrari[3] unchanged"}));
}

TEST_F(TimerProgramTest, CancelledDuplicateFreesTheCopyAndSelectsTheSource) {
  OpenOutput();
  Grid().SelectCell(1, 1);
  // The copy is stored in row 2 before the dialog opens, so cancelling must undo it. Writing 63 to
  // Uscita is enough to free the row; its other fields keep the copied values.
  QueueTimerDialog([](Ui::TFormProgTimer&, QDialog& dialog) { Press(dialog, "ButtonAnnulla"); });
  page->ActionTimerDuplicateExecute();
  EXPECT_EQ(Writes(), Lines({"PowerUnit1 ProgrammiOrari[2] IstanteInizio=240", "PowerUnit1 ProgrammiOrari[2] IstanteFine=600",
                             "PowerUnit1 ProgrammiOrari[2] GiorniSettimanaON=69", "PowerUnit1 ProgrammiOrari[2] TempoON=60",
                             "PowerUnit1 ProgrammiOrari[2] TempoOFF=120", "PowerUnit1 ProgrammiOrari[2] Uscita=0",
                             "PowerUnit1 ProgrammiOrari[2] Uscita=63"}));
  EXPECT_EQ(Grid().Objects(0, Grid().Row()), 0);
  EXPECT_EQ(Grid().Objects(0, 0), 2);
}

TEST_F(TimerProgramTest, DeleteAsksAndMarksTheRowFree) {
  OpenOutput();
  Grid().SelectCell(1, 2);
  prompt.QueueAnswer(qyl::pbNo);
  page->ActionTimerDeleteExecute();
  EXPECT_TRUE(Writes().empty());
  prompt.QueueAnswer(qyl::pbYes);
  page->ActionTimerDeleteExecute();
  // Deleting touches a single field. The times of row 3 stay in the table and are overwritten when
  // the row is used again.
  EXPECT_EQ(Writes(), Lines({"PowerUnit1 ProgrammiOrari[3] Uscita=63"}));
  ASSERT_EQ(prompt.Questions().size(), 2);
  EXPECT_EQ(prompt.Questions()[0].text, Text(248));
  EXPECT_EQ(prompt.Questions()[0].caption, Text(249));
  EXPECT_EQ(Grid().Objects(0, 0), 1);
}

// Modify, Duplicate and Delete act on the program of the current line: without one (an output shown
// with no line current, an output without programs) they are disabled and Delete asks nothing; a
// click on a line enables them.
TEST_F(TimerProgramTest, LineActionsAreEnabledOnlyOnACurrentLine) {
  OpenOutput();
  place->resize(1024, 700);
  place->show();
  const auto lineButtons = [this] {
    return std::vector<bool>{Form().Button5->isEnabled(), Form().Button6->isEnabled(), Form().Button4->isEnabled()};
  };
  const struct {
    const char* state;
    std::function<void()> reach;
    std::vector<bool> enabled;  // modify, duplicate, delete
  } cases[] = {
      {"an output shown, no line current", [] {}, {false, false, false}},
      {"its second line clicked",
       [this] {
         // Row 0 of the model is the header, so index 2 is the second program line.
         QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, Grid().visualRect(Grid().model()->index(2, 1)).center());
       },
       {true, true, true}},
      {"an output without programs", [this] { Choose(0, 3); }, {false, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    c.reach();
    EXPECT_EQ(lineButtons(), c.enabled);
    EXPECT_TRUE(Form().Button1->isEnabled()) << "insert, with free rows";
    // With a current line Delete would ask its question. The direct call is therefore made just
    // for the states without one, where the handler itself must stop, whatever its button shows.
    if (c.enabled.front()) continue;
    page->ActionTimerDeleteExecute();
    EXPECT_TRUE(prompt.Questions().isEmpty());
  }
  EXPECT_TRUE(Writes().empty());
}

TEST_F(TimerProgramTest, FullTableOffersNoInsertAndSaysSo) {
  OpenOutput(1, 6);  // power unit 2: both rows used
  EXPECT_FALSE(Form().ActionTimerInsert->isEnabled());
  EXPECT_FALSE(Form().ActionTimerDuplicate->isEnabled());
  // Calling the handlers directly bypasses the disabled actions and checks their own test for a
  // free row. Duplicate also needs a current line, so one is selected before it.
  page->ActionTimerInsertExecute();
  Grid().SelectCell(1, 1);
  page->ActionTimerDuplicateExecute();
  EXPECT_TRUE(Writes().empty());
  ASSERT_EQ(prompt.Messages().size(), 2);
  EXPECT_EQ(prompt.Messages()[1].text, Text(246));
  EXPECT_EQ(prompt.Messages()[1].caption, Text(247));
  EXPECT_TRUE(prompt.Dialogs().isEmpty());
}

}  // namespace
