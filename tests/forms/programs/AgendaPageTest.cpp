// The agenda page and the reminder dialog against the program-pages installation: the list and its
// order, the four actions with the day written last, the dialog's checks, and the list's order
// without a window.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeWidget>

#include "datetime/DateTimeFormat.h"
#include "forms/programs/AgendaRows.h"
#include "forms/programs/TAgendaPage.h"
#include "forms/programs/TFormAgenda.h"
#include "tests/forms/programs/ProgramPageFixture.h"
#include "ui_TAgendaPage.h"
#include "ui_TFormAgenda.h"

namespace {

using qyl::test::Press;
using namespace qyl::programs;

// An entry of the dialog as the user makes it.
struct Entry {
  QDate date;
  QTime time;
  QString message;
  int repeat = 0;  // 0: not repeated
  // The value is used directly as the index of ComboScadenza, so the enumerators and the combo's
  // items must stay in the same order.
  RepeatUnit unit = ruHours;
};

// Types an entry into the dialog without pressing a button. A repeat of 0 clears the check box and
// leaves number and unit as the dialog had them, because those two fields are disabled while the
// box is clear.
void Enter(Ui::TFormAgenda& form, const Entry& entry) {
  form.PickerData->setDate(entry.date);
  form.PickerTime->setTime(entry.time);
  form.EditMessaggio->setText(entry.message);
  form.CheckRipetizione->setChecked(entry.repeat > 0);
  if (entry.repeat == 0) return;
  form.EditScadenza->setValue(entry.repeat);
  form.ComboScadenza->setCurrentIndex(entry.unit);
}

class AgendaPageTest : public ProgramPageFixture {
 protected:
  // Brings the page to the state a user finds it in: profile connected, page built, list filled.
  // The trace is skipped last, so that Writes() in a test returns just what the test itself
  // caused.
  void Open(const Change& change = {}) {
    StartPrograms(change);
    page = std::make_unique<TAgendaPage>(host, *module, place.get());
    page->ActionAgendaExecute();
    trace->Skip();
  }
  void TearDown() override {
    // The page works on the fixture's host, module and place, so it has to go before the base
    // class takes those down.
    page.reset();
    PageFixture::TearDown();
  }

  Ui::TAgendaPage& Form() { return page->Form(); }
  QTreeWidget& List() { return *Form().ListViewAgenda; }
  // The rows come from the user data of column 0, in display order, so one comparison checks both
  // which rows are listed and how they are sorted.
  std::vector<int> ListedRows() {
    std::vector<int> rows;
    for (int i = 0; i < List().topLevelItemCount(); ++i) rows.push_back(List().topLevelItem(i)->data(0, Qt::UserRole).toInt());
    return rows;
  }
  // Qt can keep a current item that is not selected, so both are asked for. -1 means that no
  // reminder is selected.
  int SelectedRow() {
    const QTreeWidgetItem* item = List().currentItem();
    return item && item->isSelected() ? item->data(0, Qt::UserRole).toInt() : -1;
  }
  // Selects by table row and not by position in the list, since the two differ: in the unchanged
  // profile row 0 stands at position 1. A row that is not listed fails the assertion.
  void Select(int row) {
    for (int i = 0; i < List().topLevelItemCount(); ++i)
      if (List().topLevelItem(i)->data(0, Qt::UserRole).toInt() == row) List().setCurrentItem(List().topLevelItem(i));
    ASSERT_EQ(SelectedRow(), row);
  }
  // The next reminder dialog: the entry made, then OK or Cancel.
  void QueueEntry(const Entry& entry, bool ok = true) {
    // The entry is captured by value because the handler runs later, when the page opens its
    // dialog, and by then the caller's temporary is gone.
    prompt.QueueDialog("FormAgenda", [entry, ok](QDialog& dialog) {
      Enter(static_cast<TFormAgenda&>(dialog).Form(), entry);
      Press(dialog, ok ? "ButtonOk" : "ButtonAnnulla");
    });
  }

  std::unique_ptr<TAgendaPage> page;
};

TEST_F(AgendaPageTest, ListsUsedRowsByDateMinuteAndRowWithoutWriting) {
  Open();
  // Row 4 on 3 January; rows 0 and 2 on 2 February at the same minute, in row order; row 3 hidden.
  EXPECT_EQ(ListedRows(), (std::vector<int>{4, 0, 2}));
  QTreeWidgetItem& first = *List().topLevelItem(0);
  // The expected text is made by the same formatting function as the page's, so the test does not
  // depend on how the machine writes short dates.
  EXPECT_EQ(first.text(0), qyl::forms::FormatDateTime("ddddd", QDateTime(QDate(2030, 1, 3), QTime(0, 0))));
  EXPECT_EQ(first.text(1), "18:30");
  EXPECT_EQ(first.text(2), "Water change");
  // Text 251 stands for months, 252 for days and 250 for a reminder without a repeat. Row 4
  // repeats after two months, row 0 after one day.
  EXPECT_EQ(first.text(3), "2 " + Text(251));
  EXPECT_EQ(List().topLevelItem(1)->text(3), "1 " + Text(252));
  EXPECT_EQ(List().topLevelItem(2)->text(3), Text(250));
  EXPECT_EQ(SelectedRow(), 4);
  for (QAction* action : {Form().ActionAgendaInsert, Form().ActionAgendaDuplicate, Form().ActionAgendaModify,
                          Form().ActionAgendaDelete})
    EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
  EXPECT_EQ(host.pageButtons.back(), 1003);
  EXPECT_EQ(page->AgendaRow(), -1);
  EXPECT_TRUE(module->Transformations.TransformationData->Enabled);
  // Open() has already dropped the trace of the first filling, so the page is opened a second time
  // to show that filling writes nothing.
  page->ActionAgendaExecute();
  EXPECT_TRUE(Writes().empty());
  EXPECT_TRUE(prompt.Messages().isEmpty());
}

// Row 1 is the first free row and takes the new reminder. The message loses its outer blanks on
// the way, and the list is sorted again with the new row selected.
TEST_F(AgendaPageTest, InsertWritesTheDayLastAndSelectsTheNewReminder) {
  Open();
  QueueEntry({QDate(2030, 2, 1), QTime(8, 15), "  Dose calcium  ", 22, ruMonths});
  page->ActionAgendaInsertExecute();
  // The day is what marks a row as used, so it comes last and the row stays free until its other
  // values are there. 8:15 is minute 8 * 60 + 15 = 495; 22 months of 30 days are 22 * 720 = 15840
  // hours; 1 February 2030 is day 10989 counted from 1 January 2000.
  EXPECT_EQ(Writes(), Lines({"MainUnit Agenda[1] Minuto=495", "MainUnit MessaggiAgendaStruct[1] Messaggio=\"Dose calcium\"",
                             "MainUnit Agenda[1] Ripetizione=15840", "MainUnit Agenda[1] Data=10989"}));
  EXPECT_EQ(ListedRows(), (std::vector<int>{4, 1, 0, 2}));
  EXPECT_EQ(SelectedRow(), 1);
  EXPECT_EQ(List().topLevelItem(1)->text(3), "22 " + Text(251));
}

TEST_F(AgendaPageTest, TheDialogRefusesWhatTheRowCannotHoldAndWritesNothing) {
  Open();
  const QDate day = QDate(2030, 1, 1);
  // The cases sit on both sides of the limits. The current minute, 12:00, is still accepted and
  // 11:59 is not; a message of blanks counts as empty. A repeat must stay below 0x4000 = 16384
  // hours: 22 months give 15840, 23 months give 16560. 100 days are just 2400 hours, so the limit
  // applies to the hours and not to the number typed.
  const struct {
    Entry entry;
    bool accepted;
  } cases[] = {
      {{day, QTime(12, 0), "Now", 0}, true},
      {{day, QTime(11, 59), "A minute ago", 0}, false},
      {{day.addDays(5), QTime(9, 0), "   ", 0}, false},
      {{day.addDays(5), QTime(9, 0), "Every 22 months", 22, ruMonths}, true},
      {{day.addDays(5), QTime(9, 0), "Every 23 months", 23, ruMonths}, false},
      {{day.addDays(5), QTime(9, 0), "Every 100 days", 100, ruDays}, true},
  };
  for (const auto& [entry, accepted] : cases) {
    SCOPED_TRACE(entry.message.toStdString());
    const qsizetype shown = prompt.Messages().size();
    // A new dialog on row 5 for each case, so that nothing typed for one case is left over in the
    // next.
    TFormAgenda dialog(*module, 5);
    prompt.QueueDialog("FormAgenda", [&entry](QDialog& d) {
      Enter(static_cast<TFormAgenda&>(d).Form(), entry);
      Press(d, "ButtonOk");
    });
    EXPECT_EQ(qyl::Prompt().RunDialog(dialog) == QDialog::Accepted, accepted);
    EXPECT_EQ(Writes().empty(), !accepted);
    // Messages pile up over the cases, so the count is compared with the one taken before this
    // dialog: a refusal adds exactly one message, an accepted entry none.
    ASSERT_EQ(prompt.Messages().size(), shown + (accepted ? 0 : 1));
    if (accepted) continue;
    EXPECT_EQ(prompt.Messages().back().text, Text(195));
    EXPECT_EQ(prompt.Messages().back().caption, Text(190));
  }
}

TEST_F(AgendaPageTest, TheDialogShowsAUsedRowAndAFreeOneStartsAtThePcsClock) {
  Open();
  TFormAgenda used(*module, 4);
  Ui::TFormAgenda& form = used.Form();
  EXPECT_EQ(used.windowTitle(), Text(190));
  EXPECT_EQ(form.PickerData->date(), QDate(2030, 1, 3));
  EXPECT_EQ(form.PickerTime->time(), QTime(18, 30));
  EXPECT_EQ(form.EditMessaggio->text(), "Water change");
  EXPECT_TRUE(form.CheckRipetizione->isChecked());
  EXPECT_TRUE(form.EditScadenza->isEnabled());
  EXPECT_EQ(form.ComboScadenza->currentIndex(), ruMonths);
  EXPECT_EQ(form.EditScadenza->value(), 2);

  // The clock is moved before the second dialog is built, which shows that a free row takes its
  // date and time from the clock at that moment and not from the table.
  clock.SetNow(QDateTime(QDate(2031, 6, 7), QTime(7, 45)));
  TFormAgenda free(*module, 1);
  EXPECT_EQ(free.Form().PickerData->date(), QDate(2031, 6, 7));
  EXPECT_EQ(free.Form().PickerTime->time().hour(), 7);
  EXPECT_TRUE(free.Form().EditMessaggio->text().isEmpty());
  EXPECT_FALSE(free.Form().CheckRipetizione->isChecked());
  EXPECT_FALSE(free.Form().EditScadenza->isEnabled());
  EXPECT_FALSE(free.Form().ComboScadenza->isEnabled());
  EXPECT_TRUE(Writes().empty());
}

// The row keeps its place in the table even though its date changes. On 1 March it is still the
// latest reminder, so the order of the list stays as it was.
TEST_F(AgendaPageTest, ModifyRewritesTheSelectedRowAndKeepsItSelected) {
  Open();
  Select(2);
  QueueEntry({QDate(2030, 3, 1), QTime(6, 0), "Clean the glass", 0});
  page->ActionAgendaModifyExecute();
  // The same four writes in the same order as for an insert. Row 2 had no repeat and gets none, so
  // the third write is still made but changes nothing and is traced as unchanged. The day is 10989
  // + 28 = 11017.
  EXPECT_EQ(Writes(), Lines({"MainUnit Agenda[2] Minuto=360", "MainUnit MessaggiAgendaStruct[2] Messaggio=\"Clean the glass\"",
                             "MainUnit Agenda[2] unchanged", "MainUnit Agenda[2] Data=11017"}));
  EXPECT_EQ(ListedRows(), (std::vector<int>{4, 0, 2}));
  EXPECT_EQ(SelectedRow(), 2);
}

TEST_F(AgendaPageTest, DeleteAsksWithNoTheDefaultAndFreesTheRow) {
  Open();
  Select(0);
  prompt.QueueAnswer(qyl::pbNo);
  page->ActionAgendaDeleteExecute();
  EXPECT_TRUE(Writes().empty());
  ASSERT_EQ(prompt.Questions().size(), 1);
  EXPECT_EQ(prompt.Questions()[0].text, Text(256));
  EXPECT_EQ(prompt.Questions()[0].caption, Text(257));
  EXPECT_EQ(prompt.Questions()[0].defaultButton, qyl::pbNo);

  prompt.QueueAnswer(qyl::pbYes);
  page->ActionAgendaDeleteExecute();
  // Writing day 0 is enough to free the row; minute, message and repeat stay behind and are
  // overwritten by the next use. The selection then moves to the first reminder left, row 4.
  EXPECT_EQ(Writes(), Lines({"MainUnit Agenda[0] Data=0"}));
  EXPECT_EQ(ListedRows(), (std::vector<int>{4, 2}));
  EXPECT_EQ(SelectedRow(), 4);
}

TEST_F(AgendaPageTest, DuplicateCopiesTheDayLastAndACancelledCopyIsFreedAgain) {
  Open();
  Select(0);
  prompt.QueueDialog("FormAgenda", [](QDialog& dialog) {
    EXPECT_EQ(static_cast<TFormAgenda&>(dialog).Form().EditMessaggio->text(), "Feed the fish");
    Press(dialog, "ButtonAnnulla");
  });
  page->ActionAgendaDuplicateExecute();
  // The copy goes into free row 1 in the order of an insert, with its repeat of 24 hours taken
  // over from row 0. Cancelling the dialog then needs one more write, day 0, to free the row
  // again, and the original stays selected.
  EXPECT_EQ(Writes(), Lines({"MainUnit Agenda[1] Minuto=600", "MainUnit MessaggiAgendaStruct[1] Messaggio=\"Feed the fish\"",
                             "MainUnit Agenda[1] Ripetizione=24", "MainUnit Agenda[1] Data=10990",
                             "MainUnit Agenda[1] Data=0"}));
  EXPECT_EQ(ListedRows(), (std::vector<int>{4, 0, 2}));
  EXPECT_EQ(SelectedRow(), 0);

  QueueEntry({QDate(2030, 2, 2), QTime(10, 0), "Feed the corals", 1, ruDays});
  page->ActionAgendaDuplicateExecute();
  Writes();
  // The copy has the same day and minute as rows 0 and 2, so the row number decides and row 1 is
  // listed between them.
  EXPECT_EQ(ListedRows(), (std::vector<int>{4, 0, 1, 2}));
  EXPECT_EQ(SelectedRow(), 1);
}

// Unlike a duplicate, an insert writes nothing before its dialog is accepted, so a cancel has
// nothing to undo. The earlier selection is lost all the same.
TEST_F(AgendaPageTest, ACancelledInsertSelectsNothing) {
  Open();
  prompt.QueueDialog("FormAgenda", [](QDialog& dialog) { Press(dialog, "ButtonAnnulla"); });
  page->ActionAgendaInsertExecute();
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(SelectedRow(), -1);
  EXPECT_EQ(page->AgendaRow(), -1);
}

// Duplicate, Modify and Delete act on the selected reminder: with none selected (after a cancelled
// insert) their buttons are disabled; a click on a reminder enables them again.
TEST_F(AgendaPageTest, ReminderButtonsAreEnabledOnlyWithASelectedReminder) {
  Open();
  // The click further down needs the list laid out at a real size and visible, or the item's
  // rectangle would not be where the mouse goes.
  place->resize(1024, 700);
  place->show();
  const auto reminderButtons = [this] {
    return std::vector<bool>{Form().ButtonAgendaDuplicate->isEnabled(), Form().ButtonAgendaModify->isEnabled(),
                             Form().ButtonAgendaDelete->isEnabled()};
  };
  EXPECT_EQ(reminderButtons(), std::vector<bool>(3, true)) << "the first reminder selected";
  prompt.QueueDialog("FormAgenda", [](QDialog& dialog) { Press(dialog, "ButtonAnnulla"); });
  page->ActionAgendaInsertExecute();
  ASSERT_EQ(SelectedRow(), -1);
  EXPECT_EQ(reminderButtons(), std::vector<bool>(3, false)) << "none selected";
  EXPECT_TRUE(Form().ButtonAgendaInsert->isEnabled());
  // Position 1 in the list is table row 0, because row 4 has the earliest date.
  QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, List().visualItemRect(List().topLevelItem(1)).center());
  EXPECT_EQ(SelectedRow(), 0);
  EXPECT_EQ(reminderButtons(), std::vector<bool>(3, true)) << "a reminder clicked";
  EXPECT_TRUE(Writes().empty());
}

// Hidden rows (a repeat of 0x4000 or more) are neither listed nor taken by an insert.
TEST_F(AgendaPageTest, ATableOfUsedAndHiddenRowsIsFull) {
  Open([](qyl::sim::SimInstallation& system) {
    qyl::sim::Bytes& rows = MainItem(system, "Agenda").contents;
    for (size_t row = 0; row < 16; ++row) {
      // A row takes six bytes, with the day at the start and the repeat at the end, low byte
      // first. 0x40 in byte 5 therefore makes a repeat of 0x4000, which hides the row, while the
      // day keeps it from being free.
      if (rows[row * 6] != 0) continue;
      rows[row * 6] = 10;  // a used day
      rows[row * 6 + 5] = 0x40;
    }
  });
  EXPECT_EQ(ListedRows(), (std::vector<int>{4, 0, 2}));
  EXPECT_FALSE(Form().ActionAgendaInsert->isEnabled());
  EXPECT_FALSE(Form().ActionAgendaDuplicate->isEnabled());
  // The action is called directly although it is disabled, to show that the page itself also
  // refuses: one message, no dialog and no write.
  page->ActionAgendaInsertExecute();
  EXPECT_TRUE(Writes().empty());
  ASSERT_EQ(prompt.Messages().size(), 1);
  EXPECT_EQ(prompt.Messages()[0].text, Text(254));
  EXPECT_EQ(prompt.Messages()[0].caption, Text(255));
  EXPECT_TRUE(prompt.Dialogs().isEmpty());
}

TEST(AgendaRowsTest, TheOrderIsStrictAndIntervalsShowInTheLargestUnit) {
  // Keys are day, minute and row. The later keys have smaller values in the fields behind the
  // deciding one, for example day 101 with minute 0 and row 0, so a comparison that weighed the
  // fields in the wrong order would fail.
  const AgendaKey early{100, 600, 5};
  const AgendaKey sameMinute{100, 600, 7};
  const AgendaKey laterMinute{100, 601, 0};
  const AgendaKey laterDay{101, 0, 0};
  for (const auto& [a, b] : {std::pair{early, sameMinute}, {sameMinute, laterMinute}, {laterMinute, laterDay}}) {
    EXPECT_EQ(CompareAgendaKeys(a, b), -1);
    EXPECT_EQ(CompareAgendaKeys(b, a), 1);
  }
  EXPECT_EQ(CompareAgendaKeys(early, early), 0);

  // A unit is used when the hours divide by it without a rest, the largest first. 36 is no
  // multiple of 24 and stays in hours; 744 is 31 days but no multiple of 720, so it is not shown
  // as months.
  const struct {
    int hours;
    int count;
    RepeatUnit unit;
  } intervals[] = {{1, 1, ruHours}, {36, 36, ruHours}, {48, 2, ruDays}, {720, 1, ruMonths}, {15840, 22, ruMonths},
                   {744, 31, ruDays}};
  for (const auto& [hours, count, unit] : intervals) {
    EXPECT_EQ(SplitRepeat(hours).count, count) << hours;
    EXPECT_EQ(SplitRepeat(hours).unit, unit) << hours;
  }
  // Day 0 wins over the repeat, so a free row is never hidden. 0x3FFF is the largest repeat still
  // listed.
  EXPECT_EQ(AgendaState(0, 0x4000), AgendaRowState::Free);
  EXPECT_EQ(AgendaState(1, 0x3FFF), AgendaRowState::Listed);
  EXPECT_EQ(AgendaState(1, 0x4000), AgendaRowState::Hidden);
}

}  // namespace
