// The settings page against the device-pages installation: filling writes nothing, each control
// writes its item's bytes, the keypad lock's PIN and delay, the keypad pictures by hardware, the
// date picker within the days the controller's clock holds.
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QTimeEdit>

#include "controls/TNumericEditEx.h"
#include "forms/main/PageTexts.h"
#include "forms/main/TSettingsPage.h"
#include "tests/forms/support/PageFixture.h"
#include "translator/TTranslator.h"
#include "ui_TSettingsPage.h"

// Works the settings page's widgets against a simulated installation and compares the traced
// writes with what each action should send. A test hands Open a change to the installation, which
// goes to Start before the page exists; Open then builds the page, applies its texts and fills it.
// After that the test moves a control and reads Writes(), which yields only the lines since the
// previous read, so the order of actions and reads matters. The fixture owns the page and drops it
// before the base class tears down the rest.
inline void PrintTo(const QDate& date, std::ostream* out) { *out << date.toString(Qt::ISODate).toStdString(); }

namespace {

using Lines = std::vector<std::string>;

// The main unit is the first device, so the installation needs at least one. The reference points
// into that device's item list and holds only until items are added or removed. A name that is not
// found throws, so a misspelled item stops the test instead of leaving the installation as it was.
qyl::sim::SimItem& MainUnitItem(qyl::sim::SimInstallation& installation, const std::string& name) {
  for (qyl::sim::SimItem& item : installation.devices.front().items)
    if (item.name == name) return item;
  throw std::runtime_error("no item " + name);
}

class SettingsPageTest : public qyl::test::PageFixture {
 protected:
  // Connected, the page built and filled; the trace starts after filling.
  void Open(const Change& change = {}) {
    Start(change);
    page = std::make_unique<TSettingsPage>(host, *module, place.get());
    qyl::forms::ApplyPageTextRows(*page, qyl::forms::PageTextRows(),
                                  {[this](int id) { return Text(id); },
                                   [this](int id, const QString& arg) { return module->Translator->GetComposedString(id, arg); }});
    // Executing the action is what fills the page. Tests call it again later to refill the same
    // page from the module.
    page->ActionImpostazioniExecute();
  }
  // The main unit's keypad lock item with these elements.
  static Change WithPin(qyl::sim::Bytes elements) {
    // The elements are captured by value because the returned function runs after WithPin has
    // ended. The column count is set along with the contents so that the two agree; the number of
    // elements also decides how many digits the page accepts.
    return [elements](qyl::sim::SimInstallation& installation) {
      qyl::sim::SimItem& pin = MainUnitItem(installation, "PinBloccoTastiera");
      pin.columns = static_cast<uint16_t>(elements.size());
      pin.contents = elements;
    };
  }
  // The page was built from the module and the place, so it is destroyed before the base class
  // tears down. One test calls this by hand inside its loop and the framework then calls it once
  // more, so it has to stand a second call with no page left.
  void TearDown() override {
    page.reset();
    PageFixture::TearDown();
  }
  Ui::TSettingsPage& Form() { return page->Form(); }
  // Real key events are sent so that the edit's own filtering applies, which setText would bypass.
  // Return commits the PIN: until then nothing is written, so clearing the field first leaves no
  // trace. An empty string commits an empty PIN.
  void TypePin(const QString& keys) {
    Form().EditPIN->clear();
    QTest::keyClicks(Form().EditPIN, keys);
    QTest::keyClick(Form().EditPIN, Qt::Key_Return);
  }
  // Sets the text and has the edit take it over at once, without a focus change. The assertion
  // leaves only this helper when it fails; the calling test goes on.
  void Enter(TNumericEditEx* edit, const QString& text) {
    edit->setText(text);
    ASSERT_TRUE(edit->AcquireValue());
  }

  std::unique_ptr<TSettingsPage> page;
};

TEST_F(SettingsPageTest, FillingShowsTheMainUnitAndWritesNothing) {
  Open();
  EXPECT_TRUE(Writes().empty());
  // Exactly one page button selection is expected from one filling.
  EXPECT_EQ(host.pageButtons, std::vector<int>{TSettingsPage::kPageId});
  ASSERT_EQ(Form().ComboLingue->count(), 2);
  EXPECT_EQ(Form().ComboLingue->itemText(0), QStringLiteral("English"));
  EXPECT_EQ(Form().ComboLingue->currentIndex(), 0);
  EXPECT_TRUE(Form().ComboLingue->isEnabled());
  EXPECT_EQ(Form().TrackBarLuminosita->value(), 80);
  EXPECT_EQ(Form().TrackBarContrasto->value(), 50);
  EXPECT_EQ(Form().EditTempoScroll->GetInt(), 5);
  EXPECT_EQ(Form().EditPIN->text(), QStringLiteral("12"));
  EXPECT_EQ(Form().EditPIN->echoMode(), QLineEdit::Password);
  EXPECT_EQ(Form().EditTempoPIN->GetInt(), 4);
  // One tab per sensor type that has one, in the order of the sensor rows.
  QTabBar& tabs = *Form().TabPeriodoSensori;
  ASSERT_EQ(tabs.count(), 5);
  // Types 2 and 5 get no tab, so a tab's index is not its sensor type: tab 2 holds type 3. The
  // type has to be read from the tab's data.
  const int types[] = {0, 1, 3, 4, 6};
  const int captions[] = {75, 79, 81, 83, 85};
  for (int tab = 0; tab < 5; ++tab) {
    EXPECT_EQ(tabs.tabData(tab).toInt(), types[tab]);
    EXPECT_EQ(tabs.tabText(tab), Text(captions[tab]));
  }
  EXPECT_EQ(tabs.currentIndex(), 0);
  // Filling again adds nothing and still writes nothing.
  page->ActionImpostazioniExecute();
  EXPECT_EQ(tabs.count(), 5);
  EXPECT_EQ(Form().ComboLingue->count(), 2);
  EXPECT_TRUE(Writes().empty());
}

// Open is not used here because the handler must be replaced between building and filling. Five
// tabs are added one after another, yet the handler may run only once, not once per tab or for the
// first one added.
TEST_F(SettingsPageTest, FillingRunsThePeriodHandlerOnceTheTabsExist) {
  Start();
  page = std::make_unique<TSettingsPage>(host, *module, place.get());
  int runs = 0;
  page->TabPeriodoSensoriChange = [&runs] { ++runs; };
  page->ActionImpostazioniExecute();
  EXPECT_EQ(runs, 1);
}

TEST_F(SettingsPageTest, EachControlWritesItsItem) {
  Open();
  // The page step takes the brightness from 80 to 90, and below the single step takes the contrast
  // from 50 to 45.
  Form().TrackBarLuminosita->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(Writes(), Lines({"MainUnit DutyLuminositaLCD=90"}));
  Form().TrackBarContrasto->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(Writes(), Lines({"MainUnit DutyContrastoLCD=45"}));
  Form().ComboScreenMode->setCurrentIndex(1);
  // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test sends the
  // signal itself after moving the index.
  emit Form().ComboScreenMode->activated(1);
  EXPECT_EQ(Writes(), Lines({"MainUnit GestioneDisplay=1"}));
  Form().ComboLingue->setCurrentIndex(1);
  emit Form().ComboLingue->activated(1);
  EXPECT_EQ(Writes(), Lines({"MainUnit LinguaAttuale=1"}));
}

// The edit shows the stored byte plus one: stored 0 appears as 1, and entering 5 stores 4.
// Entering 150 is held to 99 and stores 98.
TEST_F(SettingsPageTest, ScrollTimeIsStoredOneLessAndRunsFromOneTo99) {
  Open([](qyl::sim::SimInstallation& installation) { MainUnitItem(installation, "TempoScroll").contents = {0}; });
  EXPECT_EQ(Form().EditTempoScroll->GetInt(), 1);
  Enter(Form().EditTempoScroll, QStringLiteral("5"));
  EXPECT_EQ(Writes(), Lines({"MainUnit TempoScroll=4"}));
  EXPECT_EQ(Form().EditTempoScroll->GetInt(), 5);
  // Past the limits the edit holds to them: 0 never becomes 255.
  Enter(Form().EditTempoScroll, QStringLiteral("0"));
  EXPECT_EQ(Writes(), Lines({"MainUnit TempoScroll=0"}));
  Enter(Form().EditTempoScroll, QStringLiteral("150"));
  EXPECT_EQ(Writes(), Lines({"MainUnit TempoScroll=98"}));
  EXPECT_EQ(Form().EditTempoScroll->GetInt(), 99);
}

TEST_F(SettingsPageTest, PinIsWrittenDigitByDigitWithNoDigitAfterIt) {
  // The first four elements are the digits 1, 2, 3, 0. The 9 in the fifth is not part of the PIN,
  // and the last, 0x85, is the flag 0x80 plus a delay of 5. So six elements leave room for four
  // digits.
  Open(WithPin({1, 2, 3, 0, 9, 0x85}));
  EXPECT_EQ(Form().EditPIN->text(), QStringLiteral("1230"));
  EXPECT_EQ(Form().EditPIN->maxLength(), 4);
  EXPECT_EQ(Form().EditTempoPIN->GetInt(), 5);
  TypePin(QStringLiteral("3210"));
  // Each digit position is traced, also where the value stays the same. Going from 1230 to 3210
  // changes the first and third digits only.
  EXPECT_EQ(Writes(), Lines({"MainUnit PinBloccoTastiera[0]=3", "MainUnit PinBloccoTastiera[1] unchanged",
                             "MainUnit PinBloccoTastiera[2]=1", "MainUnit PinBloccoTastiera[3] unchanged"}));
  TypePin(QStringLiteral("12"));
  // Positions past the end of a shorter PIN are filled with 255, which marks "no digit". Without
  // that the old 1 and 0 would stay behind the new 12.
  EXPECT_EQ(Writes(), Lines({"MainUnit PinBloccoTastiera[0]=1", "MainUnit PinBloccoTastiera[1] unchanged",
                             "MainUnit PinBloccoTastiera[2]=255", "MainUnit PinBloccoTastiera[3]=255"}));
  TypePin(QString());
  EXPECT_EQ(Writes(), Lines({"MainUnit PinBloccoTastiera[0]=255", "MainUnit PinBloccoTastiera[1]=255",
                             "MainUnit PinBloccoTastiera[2] unchanged", "MainUnit PinBloccoTastiera[3] unchanged"}));
  // Without a PIN the page shows no delay.
  page->ActionImpostazioniExecute();
  // The delay element itself was not written by the lines above; the page shows 0 because there is
  // no PIN.
  EXPECT_EQ(Form().EditPIN->text(), QString());
  EXPECT_EQ(Form().EditTempoPIN->GetInt(), 0);
}

TEST_F(SettingsPageTest, PinTakesOnlyItsDigitsAndNoMoreThanItHasElementsFor) {
  Open(WithPin({255, 255, 255, 255, 0, 0x80}));
  Form().EditPIN->clear();
  // The 4 is dropped like the letters, the sign and the space, while 0 to 3 are taken. After 1230
  // the field is full, so the last 1 is refused. Nothing is written because Return is never
  // pressed.
  QTest::keyClicks(Form().EditPIN, QStringLiteral("1a4-2 3x01"));
  EXPECT_EQ(Form().EditPIN->text(), QStringLiteral("1230"));
  QTest::keyClick(Form().EditPIN, Qt::Key_Backspace);
  EXPECT_EQ(Form().EditPIN->text(), QStringLiteral("123"));
  EXPECT_TRUE(Writes().empty());
}

TEST_F(SettingsPageTest, LockDelayIsStoredWithItsFlag) {
  Open(WithPin({1, 2, 3, 0, 9, 0x85}));
  Enter(Form().EditTempoPIN, QStringLiteral("10"));
  // 138 is 0x8A, the flag 0x80 plus the 10 entered. Only the last element is written, so the
  // digits stay untouched.
  EXPECT_EQ(Writes(), Lines({"MainUnit PinBloccoTastiera[5]=138"}));
  EXPECT_EQ(Form().EditTempoPIN->GetInt(), 10);
}

TEST_F(SettingsPageTest, UnlockingAsksFirst) {
  Open();
  prompt.QueueAnswer(qyl::pbNo);
  Form().ButtonSbloccoTastiera->click();
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(Form().EditPIN->text(), QStringLiteral("12"));
  prompt.QueueAnswer(qyl::pbYes);
  Form().ButtonSbloccoTastiera->click();
  // Only the first element is cleared, although the PIN had two digits: a 255 in first place is
  // enough for the page to show no PIN.
  EXPECT_EQ(Writes(), Lines({"MainUnit PinBloccoTastiera[0]=255"}));
  EXPECT_EQ(Form().EditPIN->text(), QString());
  ASSERT_EQ(prompt.Questions().size(), 2);
  EXPECT_EQ(prompt.Questions()[1].text, Text(466));
  EXPECT_EQ(prompt.Questions()[1].caption, Text(465));
}

TEST_F(SettingsPageTest, MainUnitWithoutKeypadLockHidesItsPanel) {
  Open([](qyl::sim::SimInstallation& installation) {
    auto& items = installation.devices.front().items;
    std::erase_if(items, [](const qyl::sim::SimItem& item) { return item.name == "PinBloccoTastiera"; });
  });
  // The page is never shown, so isVisible would be false in any case. isVisibleTo tells whether
  // the panel would appear if the page did.
  EXPECT_FALSE(Form().PanelPIN->isVisibleTo(page.get()));
  EXPECT_FALSE(Form().LabelSicurezza->isVisibleTo(page.get()));
  EXPECT_TRUE(Writes().empty());
}

TEST_F(SettingsPageTest, KeypadPictureFollowsTheHardwareModel) {
  struct Case {
    uint8_t hardware;
    bool a;
    bool b;
  };
  // The three codes cover the outcomes: 0x01 shows picture A, 0x2F picture B and 0x30 neither.
  // Each pass needs its own connection and page because the code is set in the installation before
  // Start, hence the TearDown at the end of the loop.
  for (const Case& c : {Case{0x01, true, false}, Case{0x2F, false, true}, Case{0x30, false, false}}) {
    Open([&c](qyl::sim::SimInstallation& installation) { installation.devices.front().hardwareCode = c.hardware; });
    page->TabImpostazioniShow();
    EXPECT_EQ(Form().ImageTastiOZTMA->isVisibleTo(page.get()), c.a) << int(c.hardware);
    EXPECT_EQ(Form().ImageTastiOZTMB->isVisibleTo(page.get()), c.b) << int(c.hardware);
    TearDown();
  }
}

TEST_F(SettingsPageTest, PcClockSetsDateAndTimeFromOneReading) {
  clock.SetNow(QDateTime(QDate(2026, 3, 1), QTime(23, 59, 59)));
  Open();
  Form().ButtonDataPC->click();
  EXPECT_EQ(Form().DatePicker->date(), QDate(2026, 3, 1));
  EXPECT_EQ(Form().TimePicker->time().hour(), 23);
  EXPECT_EQ(Form().TimePicker->time().minute(), 59);
  // The button also changes the date held by the module, not just the two editors.
  EXPECT_EQ(ToQDate(module->GetControllerDate()), QDate(2026, 3, 1));
}

// The picker holds the days the controller's clock counts, day numbers 0 to 65535 from 1 January
// 2000: the arrow keys step onto its first and last day and no further, and the clock's write
// carries that day's number.
TEST_F(SettingsPageTest, DatePickerStopsAtTheFirstAndLastDayOfTheControllersClock) {
  Open();
  QDateEdit& picker = *Form().DatePicker;
  EXPECT_EQ(picker.minimumDate(), QDate(2000, 1, 1));
  EXPECT_EQ(picker.maximumDate(), QDate(2179, 6, 6));
  // Each row starts on or next to a limit and presses one arrow key. From 2 January 2000 a day
  // down reaches day 0; from the first day a year down must stay put rather than wrap or leave the
  // range. The upper limit, day 65535, is tried the same way.
  const struct {
    QDate from;
    QDateTimeEdit::Section section;
    Qt::Key key;
    QDate reached;
    int dayNumber;
  } cases[] = {
      {QDate(2000, 1, 2), QDateTimeEdit::DaySection, Qt::Key_Down, QDate(2000, 1, 1), 0},
      {QDate(2000, 1, 1), QDateTimeEdit::YearSection, Qt::Key_Down, QDate(2000, 1, 1), 0},
      {QDate(2179, 6, 5), QDateTimeEdit::DaySection, Qt::Key_Up, QDate(2179, 6, 6), 0xFFFF},
      {QDate(2179, 6, 6), QDateTimeEdit::DaySection, Qt::Key_Up, QDate(2179, 6, 6), 0xFFFF},
      {QDate(2179, 6, 6), QDateTimeEdit::YearSection, Qt::Key_Up, QDate(2179, 6, 6), 0xFFFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString() + (c.section == QDateTimeEdit::DaySection ? " day " : " year ") +
                 (c.key == Qt::Key_Up ? "up" : "down"));
    module->SetControllerDate(FromQDate(c.from));
    page->ActionImpostazioniExecute();
    // The arrow keys step the section that is current, so it is chosen after the refill and just
    // before the key.
    picker.setCurrentSection(c.section);
    QTest::keyClick(&picker, c.key);
    EXPECT_EQ(picker.date(), c.reached);
    EXPECT_EQ(ToQDate(module->GetControllerDate()), c.reached);
    // Nothing answers the clock's broadcast: wait for the simulator to take it.
    EXPECT_TRUE(engine->WaitUntil(
        [&] {
          const std::vector<qyl::sim::SimRequest> log = engine->BroadcastLog();
          // A broadcast of another length is not taken for the clock's; checking the size first
          // also keeps the two indexes below in range.
          if (log.empty() || log.back().payload.size() != 9) return false;
          // The day number travels low byte first in bytes 7 and 8. The shift binds tighter than
          // the bitwise or, so 0xFF and 0xFF give 65535.
          return (log.back().payload[7] | log.back().payload[8] << 8) == c.dayNumber;
        },
        std::chrono::seconds(10)));
  }
}

}  // namespace
