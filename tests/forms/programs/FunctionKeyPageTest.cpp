// The function-key page and its association dialog against the program-pages installation, with
// the keys in the newer format or, changed, in the older one only: filling, the maximum time of
// each format, the mode, the name with its prefix and the four association actions.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

#include "forms/common/TimePicker.h"
#include "forms/programs/TFormTastiFunzione.h"
#include "forms/programs/TFunctionKeyPage.h"
#include "tests/forms/programs/ProgramPageFixture.h"
#include "ui_TFormTastiFunzione.h"
#include "ui_TFunctionKeyPage.h"

namespace {

using qyl::test::Press;

// Serial codes by which the tests find the key items in the main unit; they have to match the
// installation's profile.
constexpr uint16_t kOldKeys = 31;
constexpr uint16_t kNewKeys = 42;
constexpr uint16_t kKeyNames = 33;

// The keys in the older format only: key 0 timed for 90 s, key 1 a switch.
void OldFormatOnly(qyl::sim::SimInstallation& system) {
  auto& items = system.devices[0].items;
  // With the newer item gone, the page has to fall back to the older one.
  std::erase_if(items, [](const qyl::sim::SimItem& item) { return item.serialCode == kNewKeys; });
  // Each key is a 16-bit word, low byte first, with the seconds in the low bits and the mode from
  // bit 13 up: 0x205A is mode 1 with 90 s, 0x4000 is mode 2 with no time.
  qyl::sim::SimItem words = qyl::sim::MakeItem(kOldKeys, qyl::sim::ItemKind::kVector, 4, 1, 2, {90, 0x20, 0, 0x40});
  words.name = "ShortCutTasti";
  items.push_back(words);
}

QStringList Entries(const QComboBox& combo) {
  QStringList entries;
  for (int i = 0; i < combo.count(); ++i) entries << combo.itemText(i);
  return entries;
}

// Drives the page through its handlers and checks both what it shows and what reaches the
// simulated main unit. The page is built anew by each Open().
class FunctionKeyPageTest : public ProgramPageFixture {
 protected:
  void Open(const Change& change = {}) {
    StartPrograms(change);
    page = std::make_unique<TFunctionKeyPage>(host, *module, place.get());
    page->TabTastiFunzioneShow();
    page->ActionTastiFunzioneExecute();
    // Drops what was recorded while connecting and filling, so that later checks see just the
    // test's own actions.
    trace->Skip();
  }
  void TearDown() override {
    // The page refers to the module and the host, so it goes before the base class takes them
    // down.
    page.reset();
    PageFixture::TearDown();
  }

  Ui::TFunctionKeyPage& Form() { return page->Form(); }
  TStringGrid& Grid() { return *Form().StringGridTasti; }
  void ShowKey(int key) { Form().TabControlTastiFunzione->setCurrentIndex(key); }
  // The grid's associations as "text|state|row".
  QStringList Listed() {
    QStringList rows;
    // Row 0 is the header, and its object holds the number of associations; the object of each
    // later row holds that association's row in the unit's table.
    for (int r = 1; r <= Grid().Objects(0, 0); ++r)
      rows << Grid().Cells(1, r) + "|" + Grid().Cells(2, r) + "|" + QString::number(Grid().Objects(0, r));
    return rows;
  }
  void SetTime(int seconds) { qyl::forms::SetPickerSeconds(*Form().TimeMaxDuration, seconds); }
  void ChooseMode(int mode) {
    Form().ComboAttivazione->setCurrentIndex(mode);
    // Setting the index from code does not emit activated, so the handler is called as a user's
    // choice would call it.
    page->ComboAttivazioneChange();
  }

  std::unique_ptr<TFunctionKeyPage> page;
};

TEST_F(FunctionKeyPageTest, EveryKeyFillsWithoutWriting) {
  Open();
  EXPECT_EQ(host.pageButtons.back(), 1006);
  EXPECT_EQ(Form().TimeMaxDuration->displayFormat(), qyl::forms::HoursMinutesSecondsFormat());
  // Key 0: a stored "ABCFeed" shows after its prefix; timed for 90 s; two outputs.
  EXPECT_EQ(Form().EditNomeFunzione->text(), "Feed");
  // Thirteen characters and the three-character prefix fill the 16 bytes of a name; the name of
  // key 1 starts at byte 16.
  EXPECT_EQ(Form().EditNomeFunzione->maxLength(), 13);
  EXPECT_EQ(Form().ComboAttivazione->currentIndex(), 1);
  EXPECT_TRUE(Form().TimeMaxDuration->isVisibleTo(page.get()));
  EXPECT_EQ(Form().TimeMaxDuration->time(), QTime(0, 1, 30));
  // The last part is the table row. Key 0 holds rows 0 and 1 and key 2 holds row 2, which leaves
  // row 3 as the first free one for the insert and copy tests.
  EXPECT_EQ(Listed(), (QStringList{"Reef lights - 2|" + Text(119) + "|0", "- - Skimmer|" + Text(120) + "|1"}));
  EXPECT_EQ(Grid().Row(), 1);

  ShowKey(1);  // a name shorter than its prefix, a switch, no outputs
  EXPECT_TRUE(Form().EditNomeFunzione->text().isEmpty());
  EXPECT_EQ(Form().ComboAttivazione->currentIndex(), 2);
  EXPECT_FALSE(Form().TimeMaxDuration->isVisibleTo(page.get()));
  EXPECT_EQ(Grid().Objects(0, 0), 0);
  ShowKey(2);
  EXPECT_EQ(Form().EditNomeFunzione->text(), "Pump");
  EXPECT_EQ(Listed(), (QStringList{"Reef lights - Filter|" + Text(119) + "|2"}));
  ShowKey(3);  // a mode the page does not know
  EXPECT_EQ(Form().ComboAttivazione->currentIndex(), -1);
  // Running the action again returns to the first key, whichever was shown.
  page->ActionTastiFunzioneExecute();
  EXPECT_EQ(Form().TabControlTastiFunzione->currentIndex(), 0);
  // Filling sets the combo and the time from code for each key, and none of that may count as an
  // edit.
  EXPECT_TRUE(Writes().empty());
  EXPECT_TRUE(prompt.Messages().isEmpty());
}

TEST_F(FunctionKeyPageTest, TheNewerFormatTakesUpToTenHours) {
  Open();
  // Ten hours are 36000 s. One second more is refused and the picker returns to the stored 90 s.
  SetTime(36001);
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(Form().TimeMaxDuration->time(), QTime(0, 1, 30));
  SetTime(36000);
  EXPECT_EQ(Writes(), Lines({"MainUnit ShortCutTastiNEW[0] Time=36000"}));
}

TEST_F(FunctionKeyPageTest, TheOlderFormatTakesUpToFifteenMinutesAndKeepsTheMode) {
  Open(OldFormatOnly);
  EXPECT_EQ(Form().TimeMaxDuration->displayFormat(), qyl::forms::MinutesSecondsFormat());
  EXPECT_EQ(Form().TimeMaxDuration->time(), QTime(0, 1, 30));
  SetTime(901);
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(Form().TimeMaxDuration->time(), QTime(0, 1, 30));
  // The limit itself is accepted, and the mode bits must survive because time and mode share one
  // word.
  SetTime(900);
  EXPECT_EQ(Writes(), Lines({"MainUnit ShortCutTasti[0]=9092"}));  // 0x2000 | 900
}

TEST_F(FunctionKeyPageTest, ModesWithoutATimeWriteTimeZeroBeforeTheMode) {
  // Key 0 starts as mode 1 with 90 s. In the older format the word goes from 0x205A to 8192, which
  // is mode 1 without time, and then to 24576, which is mode 3. Choosing the mode already stored
  // leaves the time alone and is logged as unchanged.
  const struct {
    bool oldFormat;
    int mode;
    std::vector<std::string> writes;
  } cases[] = {
      {false, 0, {"MainUnit ShortCutTastiNEW[0] Time=0", "MainUnit ShortCutTastiNEW[0] Type=0"}},
      {false, 2, {"MainUnit ShortCutTastiNEW[0] Time=0", "MainUnit ShortCutTastiNEW[0] Type=2"}},
      {false, 3, {"MainUnit ShortCutTastiNEW[0] Time=0", "MainUnit ShortCutTastiNEW[0] Type=3"}},
      {false, 1, {"MainUnit ShortCutTastiNEW[0] unchanged"}},
      {true, 3, {"MainUnit ShortCutTasti[0]=8192", "MainUnit ShortCutTasti[0]=24576"}},
  };
  for (const auto& [oldFormat, mode, writes] : cases) {
    SCOPED_TRACE(mode);
    // Each case needs the original key 0, so the installation is opened afresh and taken down at
    // the end of the loop body.
    Open(oldFormat ? Change(OldFormatOnly) : Change());
    ChooseMode(mode);
    EXPECT_EQ(Writes(), writes);
    EXPECT_EQ(Form().TimeMaxDuration->isVisibleTo(page.get()), mode == 1);
    EXPECT_EQ(Form().TimeMaxDuration->time(), QTime(0, 0).addSecs(mode == 1 ? 90 : 0));
    TearDown();
  }
}

TEST_F(FunctionKeyPageTest, TheNameKeepsItsPrefix) {
  Open();
  QLineEdit& edit = *Form().EditNomeFunzione;
  edit.setText("Dose");
  QTest::keyClick(&edit, Qt::Key_Return);
  const qyl::sim::Bytes stored = engine->ItemContents(0, kKeyNames);
  // The three prefix bytes stay, the new text starts at byte 3 and a zero ends it at byte 7.
  EXPECT_EQ(qyl::sim::Bytes(stored.begin(), stored.begin() + 8), qyl::sim::Bytes({'A', 'B', 'C', 'D', 'o', 's', 'e', 0}));
  EXPECT_EQ(edit.selectedText(), "Dose");
  // Committing clears the edited mark, so leaving the edit afterwards has nothing to store.
  EXPECT_FALSE(page->FunctionKeyNameEdited());

  ShowKey(1);  // the stored "XY" is shorter than the prefix: the text starts after it
  edit.setText("Light");
  // Setting the text from code sends no key, so the key handler is called to mark the name as
  // edited; without that mark, leaving the edit writes nothing, as the end of this test shows.
  page->EditNomeFunzioneKeyDown();
  page->EditNomeFunzioneExit();
  const qyl::sim::Bytes names = engine->ItemContents(0, kKeyNames);
  // A blank fills the missing third prefix byte, which keeps the text at byte 3 of the slot, here
  // byte 19.
  EXPECT_EQ(qyl::sim::Bytes(names.begin() + 16, names.begin() + 24), qyl::sim::Bytes({'X', 'Y', ' ', 'L', 'i', 'g', 'h', 't'}));
  page->EditNomeFunzioneEnter();
  page->EditNomeFunzioneExit();  // left unedited: nothing more
  EXPECT_EQ(engine->ItemContents(0, kKeyNames), names);
}

TEST_F(FunctionKeyPageTest, InsertWritesTheOutputThenTheKeyAndSelectsIt) {
  Open();
  ShowKey(1);
  // The script is queued first because the dialog runs inside the action's call.
  prompt.QueueDialog("FormTastiFunzione", [](QDialog& dialog) {
    Ui::TFormTastiFunzione& form = static_cast<TFormTastiFunzione&>(dialog).Form();
    form.ComboUP->setCurrentIndex(1);
    form.ComboUP->activated(1);
    form.ComboUscita->setCurrentIndex(5);
    form.ComboLivello->setCurrentIndex(1);
    Press(dialog, "ButtonOk");
  });
  page->ActionKeyInsertExecute();
  // The output byte is unit * 16 + output, here 1 * 16 + 5 = 21. The other is the key plus 128 for
  // the second level, here 1 + 128 = 129. Writing the output first keeps the row free until its
  // data is complete.
  EXPECT_EQ(Writes(), Lines({"MainUnit UsciteShortCut[3] Uscita=21", "MainUnit UsciteShortCut[3] Programma=129"}));
  EXPECT_EQ(Listed(), (QStringList{"- - Skimmer|" + Text(119) + "|3"}));
  EXPECT_EQ(Grid().Row(), 1);
}

TEST_F(FunctionKeyPageTest, ACancelledInsertSelectsNothingAndACancelledCopyIsFreedAgain) {
  Open();
  prompt.QueueDialog("FormTastiFunzione", [](QDialog& dialog) { Press(dialog, "ButtonAnnulla"); });
  page->ActionKeyInsertExecute();
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(Grid().Row(), -1);

  Grid().SelectCell(1, 2);
  prompt.QueueDialog("FormTastiFunzione", [](QDialog& dialog) {
    Ui::TFormTastiFunzione& form = static_cast<TFormTastiFunzione&>(dialog).Form();
    EXPECT_EQ(form.ComboUP->currentIndex(), 1);
    EXPECT_EQ(form.ComboUscita->currentIndex(), 5);
    EXPECT_EQ(form.ComboLivello->currentIndex(), 0);
    Press(dialog, "ButtonAnnulla");
  });
  page->ActionKeyDuplicateExecute();
  // The copy is stored before the dialog opens, so cancelling has to release it: 63 in place of
  // the key marks a row as free. The selection then stays on the source line.
  EXPECT_EQ(Writes(), Lines({"MainUnit UsciteShortCut[3] Uscita=21", "MainUnit UsciteShortCut[3] Programma=0",
                             "MainUnit UsciteShortCut[3] Programma=63"}));
  EXPECT_EQ(Grid().Row(), 2);
  EXPECT_EQ(page->FunctionKeyRow(), 1);
}

TEST_F(FunctionKeyPageTest, DeleteAsksWithNoTheDefaultAndFreesTheRow) {
  Open();
  prompt.QueueAnswer(qyl::pbYes);
  page->ActionKeyDeleteExecute();
  // Deleting writes just the free mark; the output byte stays as it was.
  EXPECT_EQ(Writes(), Lines({"MainUnit UsciteShortCut[0] Programma=63"}));
  ASSERT_EQ(prompt.Questions().size(), 1);
  EXPECT_EQ(prompt.Questions()[0].text, Text(260));
  EXPECT_EQ(prompt.Questions()[0].caption, Text(261));
  EXPECT_EQ(prompt.Questions()[0].defaultButton, qyl::pbNo);
  // The remaining association moves up a line in the grid but keeps its table row 1, so lines and
  // table rows are not interchangeable.
  EXPECT_EQ(Listed(), (QStringList{"- - Skimmer|" + Text(120) + "|1"}));

  ShowKey(1);  // no association: nothing to modify, copy or delete
  page->ActionKeyModifyExecute();
  page->ActionKeyDuplicateExecute();
  page->ActionKeyDeleteExecute();
  EXPECT_TRUE(Writes().empty());
  EXPECT_TRUE(prompt.Dialogs().isEmpty());
  // Still the one question from the first deletion: without a current association the action
  // returns before asking.
  EXPECT_EQ(prompt.Questions().size(), 1);
}

// Duplicate, Modify and Delete act on the association of the current line: without one (a key with
// no output, no line current after a cancelled insert) their buttons are disabled; choosing a line,
// by a click as well, enables them again.
TEST_F(FunctionKeyPageTest, AssociationButtonsAreEnabledOnlyOnACurrentLine) {
  Open();
  // The click below needs real geometry, so the page's parent gets a size and is shown.
  place->resize(1024, 700);
  place->show();
  const auto lineButtons = [this] {
    return std::vector<bool>{Form().ButtonKeyDuplicate->isEnabled(), Form().ButtonKeyModify->isEnabled(),
                             Form().ButtonKeyDelete->isEnabled()};
  };
  const std::vector<bool> enabled(3, true);
  const std::vector<bool> disabled(3, false);
  EXPECT_EQ(lineButtons(), enabled) << "key 1, its first line current";
  ShowKey(1);
  EXPECT_EQ(lineButtons(), disabled) << "key 2, no output";
  EXPECT_TRUE(Form().ButtonKeyInsert->isEnabled());
  ShowKey(0);
  EXPECT_EQ(lineButtons(), enabled);
  prompt.QueueDialog("FormTastiFunzione", [](QDialog& dialog) { Press(dialog, "ButtonAnnulla"); });
  page->ActionKeyInsertExecute();
  ASSERT_EQ(Grid().Row(), -1);
  EXPECT_EQ(lineButtons(), disabled) << "no line current";
  // Model row 2 is the second association, since row 0 is the header. The click goes to the
  // viewport because the cell's rectangle is in its coordinates.
  QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, Grid().visualRect(Grid().model()->index(2, 1)).center());
  EXPECT_EQ(Grid().Row(), 2);
  EXPECT_EQ(lineButtons(), enabled) << "the second line clicked";
  EXPECT_TRUE(Writes().empty());
}

TEST_F(FunctionKeyPageTest, AFullTableIsRefused) {
  Open([](qyl::sim::SimInstallation& system) {
    qyl::sim::Bytes& rows = MainItem(system, "UsciteShortCut").contents;
    // A row takes two bytes, the key first. Rows 0 to 2 are used by the profile, so giving rows 3
    // to 7 to key 1 leaves none of the eight free.
    for (size_t row = 3; row < 8; ++row) rows[row * 2] = 1;
  });
  page->ActionKeyInsertExecute();
  page->ActionKeyDuplicateExecute();
  EXPECT_TRUE(Writes().empty());
  // Insert and copy are each refused with a message before any dialog opens.
  ASSERT_EQ(prompt.Messages().size(), 2);
  EXPECT_EQ(prompt.Messages()[0].text, Text(258));
  EXPECT_EQ(prompt.Messages()[0].caption, Text(283));
  EXPECT_TRUE(prompt.Dialogs().isEmpty());
}

// A unit-output byte names outputs 0-15: a unit with more offers no more.
TEST_F(FunctionKeyPageTest, TheDialogOffersTheOutputsAByteCanName) {
  // The first unit is given 20 outputs, but the low four bits of the output byte can count no
  // further than 15.
  Open([](qyl::sim::SimInstallation& system) { MainItem(system, "DefinizioneCiabatte").contents[0] = 20; });
  TFormTastiFunzione dialog(*module, 3, 1);
  Ui::TFormTastiFunzione& form = dialog.Form();
  EXPECT_EQ(dialog.windowTitle(), Text(283));
  EXPECT_EQ(form.LabelDefPresa->text(), Text(693));
  EXPECT_EQ(Entries(*form.ComboUP), (QStringList{module->MakePowerUnitLabel("Reef lights", 0),
                                                 module->MakePowerUnitLabel("-", 1)}));
  EXPECT_EQ(form.ComboUscita->count(), 16);
  EXPECT_EQ(form.ComboUscita->itemText(0), "A - Filter");
  // Outputs are lettered from A, so index 15 is P; the separator stays even when no name follows.
  EXPECT_EQ(form.ComboUscita->itemText(15), "P - ") << "an output without a name";
  EXPECT_EQ(Entries(*form.ComboLivello), (QStringList{Text(290), Text(291)}));
  EXPECT_TRUE(Writes().empty());
}

}  // namespace
