// Wave and tide effects of a power unit against the simulator: the dialogs' round trips through
// insert, modify and delete, and the black-out dialog's checks.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTimeEdit>

#include "forms/devices/TFormBlackOut.h"
#include "forms/devices/TFormEffettoOnda.h"
#include "forms/devices/TFormMarea.h"
#include "tests/forms/devices/PowerUnitPageFixture.h"
#include "ui_TFormBlackOut.h"
#include "ui_TFormEffettoOnda.h"
#include "ui_TFormMarea.h"

namespace {

using qyl::test::Press;

// Runs the wave, tide and black-out dialogs of a power unit as a user would and checks what they
// store. A test queues a script, then calls a page action; the action opens the dialog, and the
// script fills its form and presses the buttons. Wave and tide results are compared as traced
// field writes, black-out results as the simulator's table plus the number of times it was
// written. Free rows and undefined outputs are marked by the value 63, which explains the order
// and number of the writes expected here.
class EffectTest : public PowerUnitPageTest {
 protected:
  // The dialog is cast without a check, so the name must belong to a dialog of type Dialog; a
  // mismatched pair is undefined behaviour. The script is captured by copy because it runs after
  // this function has returned.
  template <typename Dialog, typename Form>
  void Queue(const char* name, std::function<void(Form&, QDialog&)> script) {
    prompt.QueueDialog(name, [script](QDialog& dialog) { script(static_cast<Dialog&>(dialog).Form(), dialog); });
  }
  void QueueWave(std::function<void(Ui::TFormEffettoOnda&, QDialog&)> script) {
    Queue<TFormEffettoOnda, Ui::TFormEffettoOnda>("FormEffettoOnda", std::move(script));
  }
  void QueueTide(std::function<void(Ui::TFormMarea&, QDialog&)> script) {
    Queue<TFormMarea, Ui::TFormMarea>("FormMarea", std::move(script));
  }
};

TEST_F(EffectTest, WaveInsertTakesAFreeRowAndWritesTheFirstOutputLast) {
  Open();
  QueueWave([](Ui::TFormEffettoOnda& form, QDialog& dialog) {
    EXPECT_EQ(form.ComboOnda2->count(), 10);  // not defined, pause, eight outputs
    form.CheckGiornoIntero->setChecked(true);
    form.ComboOnda1->setCurrentIndex(2);
    form.ComboOnda2->setCurrentIndex(1);
    form.TimeOnda1->setTime(QTime(0, 0, 30));
    form.TimeOnda2->setTime(QTime(0, 1, 5));
    Press(dialog, "ButtonOk");
  });
  page->ActionOndaInsertExecute();
  // All day ends at 43200, half of the 86400 seconds in a day, while the two durations are plain
  // seconds: 30 and 65. The second output is 62, the pause, and 127 sets all seven weekday bits.
  // Uscite1 comes last because 63 in it marks the row free: the row counts as used once everything
  // else is stored.
  EXPECT_EQ(Writes(), Lines({"PowerUnit1 ProgrammiEffettoOnda[1] unchanged",
                             "PowerUnit1 ProgrammiEffettoOnda[1] IstanteFine=43200",
                             "PowerUnit1 ProgrammiEffettoOnda[1] TempoON1=30",
                             "PowerUnit1 ProgrammiEffettoOnda[1] Uscite2=62",
                             "PowerUnit1 ProgrammiEffettoOnda[1] TempoON2=65",
                             "PowerUnit1 ProgrammiEffettoOnda[1] unchanged",
                             "PowerUnit1 ProgrammiEffettoOnda[1] unchanged",
                             "PowerUnit1 ProgrammiEffettoOnda[1] GiorniSettimana=127",
                             "PowerUnit1 ProgrammiEffettoOnda[1] Uscite1=1"}));
  ASSERT_EQ(Form().TabControlOnda->count(), 3);
  EXPECT_EQ(Form().TabControlOnda->currentIndex(), 1);  // the new row's tab
  EXPECT_EQ(Form().LabelUscitaOnda2->text(), Text(241));
}

TEST_F(EffectTest, InvalidWavesAreRefusedAndTheDialogReopensWhatWasStored) {
  Open();
  // Each entry spoils one thing in an otherwise valid wave: no first output, no first duration, no
  // second duration, no weekday, and a start equal to the end when the wave is not all day.
  const std::function<void(Ui::TFormEffettoOnda&)> entries[] = {
      [](Ui::TFormEffettoOnda& form) { form.ComboOnda1->setCurrentIndex(0); },
      [](Ui::TFormEffettoOnda& form) { form.TimeOnda1->setTime(QTime(0, 0)); },
      [](Ui::TFormEffettoOnda& form) { form.TimeOnda2->setTime(QTime(0, 0)); },
      [](Ui::TFormEffettoOnda& form) {
        // The all-day box lies in the same panel as the weekday boxes and has to stay ticked, or
        // the entry would test two faults at once.
        for (QCheckBox* day : form.PanelOnda->findChildren<QCheckBox*>())
          if (day != form.CheckGiornoIntero) day->setChecked(false);
      },
      [](Ui::TFormEffettoOnda& form) {
        form.CheckGiornoIntero->setChecked(false);
        form.TimeInizioOnda->setTime(QTime(3, 0));
        form.TimeFineOnda->setTime(QTime(3, 0));
      },
  };
  for (const auto& entry : entries) {
    QueueWave([entry](Ui::TFormEffettoOnda& form, QDialog& dialog) {
      // Row 0: all day, output 1, a pause, output 3.
      EXPECT_TRUE(form.CheckGiornoIntero->isChecked());
      EXPECT_EQ(form.ComboOnda1->currentIndex(), 1);
      EXPECT_EQ(form.ComboOnda2->currentIndex(), 1);
      EXPECT_EQ(form.ComboOnda3->currentIndex(), 3);
      entry(form);
      // The refused OK leaves the dialog open, so the script has to cancel it afterwards. The
      // checks at the start of the next round then prove that nothing of the spoiled entry was
      // kept.
      Press(dialog, "ButtonOk");
      Press(dialog, "ButtonAnnulla");
    });
    page->ActionOndaModifyExecute();
  }
  EXPECT_TRUE(Writes().empty());
  ASSERT_EQ(prompt.Messages().size(), 5);
  for (const auto& shown : prompt.Messages()) {
    EXPECT_EQ(shown.text, Text(242));
    EXPECT_EQ(shown.caption, Text(240));
  }
}

TEST_F(EffectTest, DeletingAWaveFreesItsFirstOutputOnly) {
  Open();
  prompt.QueueAnswer(qyl::pbNo);
  page->ActionOndaDeleteExecute();
  EXPECT_TRUE(Writes().empty());
  prompt.QueueAnswer(qyl::pbYes);
  page->ActionOndaDeleteExecute();
  // The value 63 in the first output is enough to free a wave row, so its remaining fields stay as
  // they were.
  EXPECT_EQ(Writes(), Lines({"PowerUnit1 ProgrammiEffettoOnda[0] Uscite1=63"}));
  EXPECT_EQ(prompt.Questions()[0].text, Text(272));
  EXPECT_EQ(prompt.Questions()[0].caption, Text(271));
  EXPECT_EQ(Form().TabControlOnda->count(), 1);
}

TEST_F(EffectTest, TideRoundTrips) {
  Open();
  QueueTide([](Ui::TFormMarea& form, QDialog& dialog) {
    Press(dialog, "ButtonOk");  // both outputs not defined
    form.ComboMarea2->setCurrentIndex(3);
    Press(dialog, "ButtonOk");
  });
  page->ActionMareaInsertExecute();
  // Combo entry 0 is "not defined", so entry 3 is stored as output index 2. The other write finds
  // its value already there.
  EXPECT_EQ(Writes(), Lines({"PowerUnit1 UsciteEffettoMarea[1] UscitaCicliDispari=2",
                             "PowerUnit1 UsciteEffettoMarea[1] unchanged"}));
  ASSERT_EQ(prompt.Messages().size(), 1);
  EXPECT_EQ(prompt.Messages()[0].text, Text(237));
  EXPECT_EQ(prompt.Messages()[0].caption, Text(235));
  // An odd-cycle output alone shows no tab, yet the row is not free: no free row is left.
  EXPECT_EQ(Form().TabControlMarea->count(), 2);
  // No dialog is scripted here, because without a free row the action stops at its message.
  page->ActionMareaInsertExecute();
  ASSERT_EQ(prompt.Messages().size(), 2);
  EXPECT_EQ(prompt.Messages()[1].text, Text(274));

  prompt.QueueAnswer(qyl::pbYes);
  page->ActionMareaDeleteExecute();
  // A tide row counts as used while either output is defined, so both fields need 63 to free it,
  // unlike a wave row.
  EXPECT_EQ(Writes(), Lines({"PowerUnit1 UsciteEffettoMarea[0] UscitaCicliPari=63",
                             "PowerUnit1 UsciteEffettoMarea[0] UscitaCicliDispari=63"}));
  QueueTide([](Ui::TFormMarea& form, QDialog& dialog) {
    EXPECT_EQ(form.ComboMarea1->currentIndex(), 4);  // row 3: even output 4
    EXPECT_EQ(form.ComboMarea2->currentIndex(), 0);
    Press(dialog, "ButtonAnnulla");
  });
  page->ActionMareaModifyExecute();
  EXPECT_TRUE(Writes().empty());
}

// The dialog of output 0, whose program is {600, 3000}; each answer is one write of the table,
// sorted by the wait.
TEST_F(EffectTest, BlackOutDialogStoresItsAnswerInTheSortedTable) {
  Open();
  const auto answer = [this](int output, std::function<void(Ui::TFormBlackOut&)> fill) {
    // The grid line is the output number plus one. A failed ASSERT_TRUE leaves just this lambda,
    // and the test carries on with its later checks.
    ASSERT_TRUE(Form().StringGridUscite->SelectRange({3, output + 1, 3, output + 1}));
    Queue<TFormBlackOut, Ui::TFormBlackOut>("FormBlackOut", [fill](Ui::TFormBlackOut& form, QDialog& dialog) {
      if (fill) fill(form);
      // An empty function means cancel. A function that does nothing still presses OK, which is
      // how the last case confirms an untouched dialog.
      Press(dialog, fill ? "ButtonOk" : "ButtonAnnulla");
    });
    page->ActionBlackOutModifyExecute();
  };
  size_t from = engine->RequestLog().size();
  answer(0, [](Ui::TFormBlackOut& form) {
    EXPECT_EQ(form.ComboBlackOutMode->currentIndex(), 1);
    EXPECT_EQ(form.TimeDurataBlackOut->time(), QTime(0, 10));
    EXPECT_EQ(form.TimeAttesaBlackOut->time(), QTime(0, 50));
    form.TimeAttesaBlackOut->setTime(QTime(0, 5));
  });
  // Rows are {duration, wait, third byte} with the longest wait first. The times are hours and
  // minutes, so 0:05 is 300 seconds: the row moves from the front, where 3000 had put it, to
  // behind the wait of 600.
  EXPECT_EQ(BlackOutTable(5),
            (BlackOutRows{{300, 1800, 0x03}, {120, 1200, 0x03}, {60, 600, 0x12}, {600, 300, 0x00}, {0, 0, 0}}));
  EXPECT_EQ(BlackOutTableWrites(from), 1);

  from = engine->RequestLog().size();
  answer(1, [](Ui::TFormBlackOut& form) {  // output 1 has no program
    EXPECT_EQ(form.ComboBlackOutMode->currentIndex(), 0);
    form.ComboBlackOutMode->setCurrentIndex(1);
    form.TimeDurataBlackOut->setTime(QTime(0, 1));
    form.TimeAttesaBlackOut->setTime(QTime(1, 0));
  });
  // A wait of one hour, 3600 seconds, puts the new row first. Its third byte is 0x01 for output 1,
  // as it is 0x00 for output 0.
  EXPECT_EQ(BlackOutTable(2), (BlackOutRows{{60, 3600, 0x01}, {300, 1800, 0x03}}));
  EXPECT_EQ(BlackOutTableWrites(from), 1);

  from = engine->RequestLog().size();
  answer(0, [](Ui::TFormBlackOut& form) { form.ComboBlackOutMode->setCurrentIndex(0); });
  // Switching the mode off keeps the row and its duration of 600 but sets the wait to 0, which
  // sorts it behind every row that has a wait.
  EXPECT_EQ(BlackOutTable(6),
            (BlackOutRows{{60, 3600, 0x01}, {300, 1800, 0x03}, {120, 1200, 0x03}, {60, 600, 0x12}, {600, 0, 0x00},
                          {0, 0, 0}}));
  EXPECT_EQ(BlackOutTableWrites(from), 1);

  from = engine->RequestLog().size();
  answer(3, {});  // cancelled
  answer(5, [](Ui::TFormBlackOut&) {});  // no program, and none asked for
  EXPECT_EQ(BlackOutTableWrites(from), 0);
  EXPECT_TRUE(prompt.Messages().empty());
}

TEST_F(EffectTest, BlackOutDialogChecksItsTimes) {
  Open();
  // Six hours, 21600 seconds, is the longest time accepted for either field, and one second more
  // is refused. A zero duration passes with a wait of 1 but not with a wait of 0. With the mode
  // off, zero times are accepted.
  const struct {
    bool yes;
    int duration;
    int wait;
    bool valid;
  } cases[] = {{false, 0, 0, true},        {true, 0, 1, true},      {true, 0, 0, false},
               {true, 21600, 21600, true}, {true, 21601, 60, false}, {true, 60, 21601, false}};
  for (const auto& c : cases) {
    TFormBlackOut dialog(*module);
    dialog.Form().ComboBlackOutMode->setCurrentIndex(c.yes ? 1 : 0);
    dialog.Form().TimeDurataBlackOut->setTime(QTime(0, 0).addSecs(c.duration));
    dialog.Form().TimeAttesaBlackOut->setTime(QTime(0, 0).addSecs(c.wait));
    prompt.QueueDialog("FormBlackOut", [](QDialog& shown) { Press(shown, "ButtonOk"); });
    EXPECT_EQ(qyl::Prompt().RunDialog(dialog) == QDialog::Accepted, c.valid) << c.duration << " " << c.wait;
  }
  TFormBlackOut shown(*module);
  // The top bit of the stored wait is not part of the time: 0x8000 | 1800 is 34568, and the dialog
  // shows 1800.
  shown.ShowProgram(300, 0x8000 | 1800);
  EXPECT_TRUE(shown.ModeYes());
  EXPECT_EQ(shown.Duration(), 300);
  EXPECT_EQ(shown.Wait(), 1800);
  EXPECT_TRUE(Writes().empty());
}

}  // namespace
