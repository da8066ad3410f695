// The dosing-program dialog through the page's program actions against the simulated pump module:
// the order of the writes for each kind, the refused entries, cancelling, duplicating, the
// intervals it keeps and the start day of a weekly program.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTimeEdit>

#include "forms/devices/PumpPrograms.h"
#include "forms/devices/TFormProgPompa.h"
#include "tests/forms/devices/DosingPumpPageFixture.h"
#include "ui_TFormProgPompa.h"

namespace {

using qyl::test::Press;
using Script = std::function<void(Ui::TFormProgPompa&, QDialog&)>;

// Tuesday 18 May 2027 (day 9999 of the module's count), 10:00.
const QDate kToday(2027, 5, 18);
// The controller's time in these tests; a start before it on the same day counts as past.
const QTime kNow(10, 0);

class PumpProgramDialogTest : public DosingPumpPageTest {
 protected:
  void OpenPump(int pump, const Change& change = {}) {
    Open(change);
    SetControllerClock(kToday, kNow);
    Choose(pump);
    // The trace is skipped last, so that nothing done by opening, setting the clock or choosing
    // the pump appears in Writes().
    trace->Skip();
  }
  void QueueProgramDialog(const Script& script) {
    // The script is queued before the action is triggered and runs once the page shows its dialog,
    // hence the capture by value. The cast relies on the name "FormProgPompa" belonging to a
    // TFormProgPompa.
    prompt.QueueDialog("FormProgPompa", [script](QDialog& dialog) {
      script(static_cast<TFormProgPompa&>(dialog).Form(), dialog);
    });
  }
  // The kind chosen as the user does.
  static void Kind(Ui::TFormProgPompa& form, int kind) {
    form.ComboTipoProg->setCurrentIndex(kind);
    // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user, so the
    // signal is sent by hand to run the dialog's handler.
    emit form.ComboTipoProg->activated(kind);
  }
  static void Weekdays(Ui::TFormProgPompa& form, int mask) {
    const QList<QCheckBox*> days = {form.CheckLun, form.CheckMar, form.CheckMer, form.CheckGio,
                                    form.CheckVen, form.CheckSab, form.CheckDom};
    // Bit 0 is Monday and bit 6 Sunday. All seven boxes are set or cleared, so days ticked
    // beforehand do not survive: 0x0A leaves just Tuesday and Thursday.
    for (int day = 0; day < 7; ++day) days[day]->setChecked(mask & (1 << day));
  }
  // Confirming an untouched program still writes its six fields, and the trace reports each as
  // unchanged.
  static Lines Unchanged(int row) { return Lines(6, "DosingPumps ProgrammiPompe[" + std::to_string(row) + "] unchanged"); }
};

TEST_F(PumpProgramDialogTest, EachKindWritesTheFieldThatMarksTheRowUsedLast) {
  // Choose(1) selects the pump that the rows store as NumeroPompa 0. That field comes last in each
  // expected list, so a row does not count as used before its other fields are in place.
  OpenPump(1);
  struct Case {
    Script entry;
    Lines writes;
  };
  const Case cases[] = {
      {[](Ui::TFormProgPompa& form, QDialog&) {
         // A single dose for tomorrow: day 9999 + 1 = 10000. The time is stored in steps of two
         // seconds, so 8:30 is 30600 / 2 = 15300.
         form.EditMillilitri->SetInt(15);
         form.DatePicker->setDate(kToday.addDays(1));
         form.TimeOra->setTime(QTime(8, 30));
       },
       {"DosingPumps ProgrammiPompe[5] Ripetizione=0", "DosingPumps ProgrammiPompe[5] Millilitri=15",
        "DosingPumps ProgrammiPompe[5] Secondi=15300", "DosingPumps ProgrammiPompe[5] Data=10000",
        "DosingPumps ProgrammiPompe[5] MinutiDiluizione=0", "DosingPumps ProgrammiPompe[5] NumeroPompa=0"}},
      {[](Ui::TFormProgPompa& form, QDialog&) {
         // Three days are stored as 72 hours, and the start stays on today, 9999, since 11:00 is
         // still ahead.
         Kind(form, qyl::devices::pkRepeating);
         form.EditMillilitri->SetInt(4);
         form.ComboScadenza->setCurrentIndex(qyl::devices::iuDays);
         form.EditScadenza->SetInt(3);
         form.TimeOra->setTime(QTime(11, 0));
         // A click and not setChecked, so that handlers of the user's click run before the
         // dilution time is entered.
         form.CheckDosaturaDiluita->click();
         form.TimeDiluizione->setTime(QTime(0, 45));
       },
       {"DosingPumps ProgrammiPompe[6] Ripetizione=72", "DosingPumps ProgrammiPompe[6] Millilitri=4",
        "DosingPumps ProgrammiPompe[6] Secondi=19800", "DosingPumps ProgrammiPompe[6] Data=9999",
        "DosingPumps ProgrammiPompe[6] MinutiDiluizione=45", "DosingPumps ProgrammiPompe[6] NumeroPompa=0"}},
      {[](Ui::TFormProgPompa& form, QDialog&) {
         // From Tuesday to the next Monday is six days, so the start is 9999 + 6 = 10005. The
         // interval field holds 32768 plus the weekday mask, here 32768 + 1.
         Kind(form, qyl::devices::pkWeekly);
         form.EditMillilitri->SetInt(1);
         Weekdays(form, 0x01);  // Monday
         form.TimeOra->setTime(QTime(9, 0));
       },
       {"DosingPumps ProgrammiPompe[7] Data=10005", "DosingPumps ProgrammiPompe[7] Ripetizione=32769",
        "DosingPumps ProgrammiPompe[7] Millilitri=1", "DosingPumps ProgrammiPompe[7] Secondi=16200",
        "DosingPumps ProgrammiPompe[7] MinutiDiluizione=0", "DosingPumps ProgrammiPompe[7] NumeroPompa=0"}},
  };
  for (const Case& c : cases) {
    // Holding the case by reference is fine because the dialog runs within trigger(), during the
    // same pass of the loop.
    QueueProgramDialog([&c](Ui::TFormProgPompa& form, QDialog& dialog) {
      c.entry(form, dialog);
      Press(dialog, "ButtonOk");
    });
    Form().ActionPumpInsert->trigger();
    EXPECT_EQ(Writes(), c.writes);
    EXPECT_EQ(Grid().Objects(0, Grid().Row()), page->PumpProgramRow());
  }
  EXPECT_TRUE(prompt.Messages().isEmpty());
  // The object of the top left cell stands at 7 once rows 5 to 7 are filled; the cancelled
  // duplicate further down leaves it at 4.
  EXPECT_EQ(Grid().Objects(0, 0), 7);
  EXPECT_FALSE(Form().ActionPumpInsert->isEnabled());  // every row used
}

TEST_F(PumpProgramDialogTest, RefusedEntriesAndCancelWriteNothing) {
  OpenPump(1);
  struct Case {
    Script entry;
    int message;  // 0: cancelled
  };
  const Case cases[] = {
      {[](Ui::TFormProgPompa&, QDialog&) {}, 440},  // no dose
      {[](Ui::TFormProgPompa& form, QDialog&) {
         form.EditMillilitri->SetInt(5);
         form.DatePicker->setDate(kToday.addDays(-1));
       },
       441},
      {[](Ui::TFormProgPompa& form, QDialog&) {
         form.EditMillilitri->SetInt(5);
         Kind(form, qyl::devices::pkRepeating);
         // One minute before the controller's time of 10:00. A past time today is refused with the
         // same message as a past date.
         form.TimeOra->setTime(QTime(9, 59));
       },
       441},
      {[](Ui::TFormProgPompa& form, QDialog&) {
         form.EditMillilitri->SetInt(5);
         Kind(form, qyl::devices::pkWeekly);
         Weekdays(form, 0);
       },
       442},
      {[](Ui::TFormProgPompa& form, QDialog&) { form.EditMillilitri->SetInt(5); }, 0},
  };
  for (const Case& c : cases) {
    const qsizetype shown = prompt.Messages().size();
    QueueProgramDialog([&c](Ui::TFormProgPompa& form, QDialog& dialog) {
      c.entry(form, dialog);
      // A refused OK leaves the dialog open, so Cancel has to close it afterwards.
      if (c.message != 0) Press(dialog, "ButtonOk");
      Press(dialog, "ButtonAnnulla");
    });
    Form().ActionPumpInsert->trigger();
    EXPECT_TRUE(Writes().empty()) << c.message;
    ASSERT_EQ(prompt.Messages().size(), shown + (c.message == 0 ? 0 : 1));
    if (c.message == 0) continue;
    EXPECT_EQ(prompt.Messages().back().text, Text(c.message));
    EXPECT_EQ(prompt.Messages().back().caption, Text(433));
    EXPECT_EQ(prompt.Messages().back().icon, qyl::PromptIcon::Error);
  }
}

TEST_F(PumpProgramDialogTest, DefaultStartHoldsUntilTheControllersClockMovesOn) {
  OpenPump(1);
  // With the clock unmoved the proposed start equals the present and is accepted. A minute later
  // the same start lies in the past, and OK gives one message.
  for (const int laterMs : {0, 60000}) {
    const qsizetype shown = prompt.Messages().size();
    QueueProgramDialog([this, laterMs](Ui::TFormProgPompa& form, QDialog& dialog) {
      form.EditMillilitri->SetInt(3);
      clock.SetNow(clock.Now().addMSecs(laterMs));
      Press(dialog, "ButtonOk");
      Press(dialog, "ButtonAnnulla");
    });
    Form().ActionPumpInsert->trigger();
    EXPECT_EQ(prompt.Messages().size() - shown, laterMs == 0 ? 0 : 1) << laterMs;
  }
}

TEST_F(PumpProgramDialogTest, CancelledDuplicateFreesTheCopyAndSelectsTheSource) {
  OpenPump(1);
  Grid().SelectCell(1, 2);  // row 1, every 48 hours with dilution
  QueueProgramDialog([](Ui::TFormProgPompa&, QDialog& dialog) { Press(dialog, "ButtonAnnulla"); });
  Form().ActionPumpDuplicate->trigger();
  // The copy is written to the free row 5 before the dialog opens. Cancelling then frees it by
  // setting NumeroPompa to 255, which leaves the other fields as they are.
  EXPECT_EQ(Writes(), (Lines{"DosingPumps ProgrammiPompe[5] Millilitri=5", "DosingPumps ProgrammiPompe[5] Data=10000",
                             "DosingPumps ProgrammiPompe[5] Secondi=21600", "DosingPumps ProgrammiPompe[5] Ripetizione=48",
                             "DosingPumps ProgrammiPompe[5] MinutiDiluizione=90",
                             "DosingPumps ProgrammiPompe[5] NumeroPompa=0", "DosingPumps ProgrammiPompe[5] NumeroPompa=255"}));
  EXPECT_EQ(Grid().Objects(0, Grid().Row()), 1);
  EXPECT_EQ(Grid().Objects(0, 0), 4);
  EXPECT_EQ(page->PumpProgramRow(), 1);
}

TEST_F(PumpProgramDialogTest, IntervalsShowInTheirUnitAndAreKept) {
  struct Case {
    int pump;
    // line is the row in the grid of the chosen pump, row the index in the module's table; they
    // differ because the grid lists one pump's programs.
    int line;
    int row;
    int count;
    qyl::devices::IntervalUnit unit;
  };
  // Row 3 repeats every 200 hours here: more than a hundred, not a multiple of a day.
  OpenPump(1, [](qyl::sim::SimInstallation& system) {
    // A table row takes 11 bytes, so byte 3 * 11 + 7 = 40 belongs to the interval of row 3.
    for (qyl::sim::SimDevice& device : system.devices)
      for (qyl::sim::SimItem& item : device.items)
        if (item.name == "ProgrammiPompe") item.contents[3 * 11 + 7] = 200;
  });
  // 48 hours divide evenly and show as 2 days. 200 hours are 8 days and 8 hours, so they stay in
  // hours.
  for (const Case c : {Case{1, 2, 1, 2, qyl::devices::iuDays}, Case{1, 3, 3, 200, qyl::devices::iuHours},
                       Case{2, 1, 2, 2, qyl::devices::iuMonths}}) {
    Choose(c.pump);
    Grid().SelectCell(1, c.line);
    QueueProgramDialog([c](Ui::TFormProgPompa& form, QDialog& dialog) {
      EXPECT_EQ(form.ComboTipoProg->currentIndex(), qyl::devices::pkRepeating);
      EXPECT_EQ(form.EditScadenza->GetInt(), c.count);
      EXPECT_EQ(form.ComboScadenza->currentIndex(), c.unit);
      Press(dialog, "ButtonOk");
    });
    Form().ActionPumpModify->trigger();
    EXPECT_EQ(Writes(), Unchanged(c.row)) << c.row;
  }
  EXPECT_TRUE(prompt.Messages().isEmpty());
}

TEST_F(PumpProgramDialogTest, MonthsStopAtTwentyTwo) {
  OpenPump(1);
  QueueProgramDialog([](Ui::TFormProgPompa& form, QDialog& dialog) {
    Kind(form, qyl::devices::pkRepeating);
    form.EditMillilitri->SetInt(2);
    // 23 is entered under the first unit; choosing months then lowers both the limit and the value
    // to 22.
    form.EditScadenza->SetInt(23);
    form.ComboScadenza->setCurrentIndex(qyl::devices::iuMonths);
    emit form.ComboScadenza->activated(qyl::devices::iuMonths);
    EXPECT_EQ(form.EditScadenza->GetLimit(1), 22);
    EXPECT_EQ(form.EditScadenza->GetInt(), 22);
    form.EditScadenza->SetInt(23);  // past the limit all the same
    form.TimeOra->setTime(QTime(11, 0));
    Press(dialog, "ButtonOk");
  });
  Form().ActionPumpInsert->trigger();
  const Lines writes = Writes();
  ASSERT_FALSE(writes.empty());
  // A month counts as 720 hours, so 22 months give 15840. The 23 forced in afterwards must not
  // reach the module, where it would have been 16560.
  EXPECT_EQ(writes[0], "DosingPumps ProgrammiPompe[5] Ripetizione=15840");
}

TEST(WeeklyStartTest, FirstSelectedDayFromToday) {
  using qyl::devices::WeeklyStartOffset;
  // With earlier set, today no longer counts and the search runs from tomorrow to the same day
  // next week. On Wednesday (2) with only Wednesday ticked that gives 7 instead of 0; with Friday
  // ticked too (0x14) it gives 2. An empty mask gives -1.
  struct Case {
    int today;  // 0 Monday
    int mask;
    bool earlier;
    int offset;
  };
  for (const Case c : {Case{2, 0x04, false, 0}, Case{2, 0x04, true, 7}, Case{2, 0x14, true, 2}, Case{2, 0x01, false, 5},
                       Case{2, 0x02, false, 6}, Case{2, 0x7F, true, 1}, Case{6, 0x01, true, 1}, Case{6, 0x40, true, 7},
                       Case{0, 0x00, false, -1}})
    EXPECT_EQ(WeeklyStartOffset(c.today, c.mask, c.earlier), c.offset) << c.today << ' ' << c.mask << ' ' << c.earlier;
}

TEST_F(PumpProgramDialogTest, WeeklyProgramOnTodayAtTheControllersTimeStartsToday) {
  OpenPump(1);
  // 10:00 equals the controller's time and still starts today, on day 9999. 9:59 has passed, so
  // the start moves to Thursday, 9999 + 2 = 10001, in row 6 because the first program keeps row 5.
  for (const QTime at : {kNow, kNow.addSecs(-60)}) {
    QueueProgramDialog([at](Ui::TFormProgPompa& form, QDialog& dialog) {
      Kind(form, qyl::devices::pkWeekly);
      form.EditMillilitri->SetInt(1);
      Weekdays(form, 0x02 | 0x08);  // Tuesday (today) and Thursday
      form.TimeOra->setTime(at);
      Press(dialog, "ButtonOk");
    });
    Form().ActionPumpInsert->trigger();
    const Lines writes = Writes();
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes[0], at == kNow ? "DosingPumps ProgrammiPompe[5] Data=9999" : "DosingPumps ProgrammiPompe[6] Data=10001");
  }
}

}  // namespace
