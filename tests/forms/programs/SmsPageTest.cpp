// The SMS module page against the program-pages installation with an SMS module added: opening,
// filling without writing, the active state, the alarm kinds, the number edits and their storing,
// the new battery and the test-message queue as the module's status drives it.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "bus/QylBusWire.h"
#include "data/TMsBaseData.h"
#include "datamodule/ItemCatalogue.h"
#include "tag/Tag.h"
#include "forms/programs/EditorMarks.h"
#include "forms/programs/SmsNumbers.h"
#include "forms/programs/TSmsPage.h"
#include "sim/SimProfile.h"
#include "tests/forms/programs/ProgramPageFixture.h"
#include "translator/TTranslator.h"
#include "ui_TSmsPage.h"

namespace {

using namespace qyl::programs;
using qyl::sim::Bytes;

constexpr uint8_t kSmsAddress = 3;
constexpr uint16_t kStatusCode = 0;      // StatoSMS
constexpr uint16_t kDefinitionCode = 37;  // the main unit's DefinizioneModuloSMS
constexpr uint8_t kActive = 0x10;         // flag byte 0
constexpr uint8_t kBusy = 0x04;           // flag byte 2
constexpr uint8_t kFailed = 0x08;         // flag byte 2

// The module at address 3, the last valid slave address of the installation; its memory holds the
// valid marker and its version reads 258.
const char* const kSmsModule = R"(
device SmsModule
  address 3
  model 260
  version 2 1
  serial 0x5001
  byte-order little
  memory 192 64 255 = 0xAC 0xCA
  item 0  StatoSMS scalar fields 1,1,1,1,1 read-only = 0x10 0 0 20 90
  item 1  SimPIN scalar fields 7t:PIN = "1234"
  item 2  NumeroCentroMessaggi scalar fields 21t:Numero = "+390000000000"
  item 3  DestinatariSMS vector 4 fields 21t:Numero = "+393331234567" "+39444"
  item 14 NumeroTelefono scalar fields 21t:Numero
)";

// Poll puts a status into the simulator and lets the data module read it; Step does the same and
// then moves the test queue on once. SentNumbers reads from the simulator's log what really
// arrived, so a test compares the page's own queue with the module's side.
class SmsPageTest : public ProgramPageFixture {
 protected:
  // Connected with the SMS module (or without it) and sensor kinds 0x04 for SMS alarms; the page
  // filled from the module's first status.
  void Open(bool withModule = true) {
    StartPrograms([withModule](qyl::sim::SimInstallation& system) {
      // The start value 0x04 sets only bit 2, so the tests can tell whether a change to another
      // bit leaves it alone.
      MainItem(system, "SensoriPerAllarmeSMS").contents[0] = 0x04;
      if (!withModule) return;
      qyl::sim::ProfileResult sms = qyl::sim::ParseProfile(kSmsModule);
      // A failed assertion here leaves only this lambda, not Open or the test.
      ASSERT_TRUE(sms.ok) << sms.error;
      system.devices.push_back(sms.installation.devices.at(0));
      // The second byte is the address of the SMS module. A value of 255 there means that none is
      // defined, as a later test uses.
      MainItem(system, "DefinizioneModuloSMS").contents = {0, kSmsAddress, 0};
    });
    page = std::make_unique<TSmsPage>(host, *module, place.get());
    if (withModule) {
      // The status has to be read before the tab is shown, because showing fills the edits and the
      // battery from what the data module holds.
      Poll(kActive, 0, 90);
      page->TabImpostazioniSMSShow();
    }
    // Drops what starting and filling left in the trace, so Writes() in a test begins with the
    // test's own actions.
    trace->Skip();
  }
  void TearDown() override {
    // The page was built on the module, the host and the place widget, so it goes first, while
    // they still exist.
    page.reset();
    PageFixture::TearDown();
  }

  Ui::TSmsPage& Form() { return page->Form(); }
  // The module reports this status and the data module reads it, as its refresh does.
  void Poll(uint8_t flags0, uint8_t flags2, uint8_t battery = 90) {
    // Setting the contents changes only the simulated device. Without the load on the next line
    // the data module would go on with the previous status. The first and third bytes carry the
    // flags, the last one the charge in percent.
    ASSERT_TRUE(engine->SetItemContents(kSmsAddress, kStatusCode, {flags0, 0, flags2, 20, battery}));
    ASSERT_TRUE(FindItem(*module->ModuloSMS, "StatoSMS")->LoadCurrentDeviceData());
  }
  // The module reports itself inactive here, and the queue still has to run.
  void Step(uint8_t flags2 = 0) {
    Poll(0, flags2);
    page->StepTestSms();
  }
  // The numbers of the test messages the module took, in order.
  std::vector<std::string> SentNumbers() {
    std::vector<std::string> numbers;
    for (const qyl::sim::SimRequest& request : engine->RequestLog()) {
      // Sub-code 137 carries a test message. Its number starts at byte 3 of the payload and ends
      // at the first comma, so shorter payloads hold none. Requests the module refused are left
      // out, as nothing was sent for them.
      if (request.device != kSmsAddress || request.subCode != 137 || request.payload.size() < 4 ||
          request.answerCode != qyl::wire::kAnswerAccepted)
        continue;
      std::string number;
      for (size_t b = 3; b < request.payload.size() && request.payload[b] != ','; ++b) number += char(request.payload[b]);
      numbers.push_back(number);
    }
    return numbers;
  }
  QList<QPushButton*> TestButtons() { return {Form().buttonSMSTest, Form().ButtonInviaSMS, Form().ButtonCancellaSMS}; }
  // A running queue disables the three buttons and changes the text of the one for the test. Its
  // end must bring all three back, enabled and with the common text.
  void ExpectQueueEnded() {
    for (QPushButton* button : TestButtons()) {
      EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
      EXPECT_EQ(button->text(), Text(720));
    }
  }
  // The colour of an edit without a pending change, taken from the panel itself so that the tests
  // hold for other palettes too.
  qyl::forms::TColor PanelFace() { return qyl::forms::FromQColor(Form().Panel16->palette().color(QPalette::Base)); }

  std::unique_ptr<TSmsPage> page;
};

TEST_F(SmsPageTest, OpensOnlyOnAModuleThatAnswersAndIsNotAnOldOne) {
  Open();
  const struct {
    const char* name;
    bool statusFailed;
    bool oldModule;
  } cases[] = {{"failed poll", true, false}, {"old module", false, true}, {"available", false, false}};
  for (const auto& [name, statusFailed, oldModule] : cases) {
    SCOPED_TRACE(name);
    // The two flags are set directly on the data module, so each reason for a refusal is tested
    // alone, without the simulator having to produce it.
    module->SmsStatusFailed = statusFailed;
    module->OldSmsModule = oldModule;
    const bool available = !statusFailed && !oldModule;
    // Cleared for each case, so a button recorded earlier cannot pass for this one. The available
    // case comes last and leaves the page open for the checks after the loop.
    host.pageButtons.clear();
    const qsizetype shown = prompt.Messages().size();
    EXPECT_EQ(page->ActionSMSExecute(), available);
    EXPECT_EQ(host.pageButtons, available ? std::vector<int>{1010} : std::vector<int>{});
    // A refusal shows exactly one message and opening shows none. Counting from before the call
    // keeps the earlier cases out.
    ASSERT_EQ(prompt.Messages().size(), shown + (available ? 0 : 1));
    if (available) continue;
    EXPECT_EQ(prompt.Messages().back().text, Text(876));
    EXPECT_EQ(prompt.Messages().back().caption, Text(585));
    EXPECT_EQ(prompt.Messages().back().icon, qyl::PromptIcon::Error);
  }
  TPageControl& pages = *Form().PageControlSMS;
  EXPECT_EQ(pages.currentWidget(), Form().TabImpostazioniSMS);
  EXPECT_TRUE(pages.TabVisible(Form().TabImpostazioniSMS));
  EXPECT_FALSE(pages.TabVisible(Form().TabStatoSMS));
  EXPECT_FALSE(pages.TabVisible(Form().TabInviaRiceviSMS));
  EXPECT_TRUE(Form().buttonSMSTest->isHidden());
  EXPECT_TRUE(Writes().empty());
}

TEST_F(SmsPageTest, DoesNotOpenWithoutAModule) {
  Open(false);
  EXPECT_FALSE(page->ActionSMSExecute());
  ASSERT_EQ(prompt.Messages().size(), 1);
  EXPECT_EQ(prompt.Messages()[0].text, Text(876));
  EXPECT_TRUE(host.pageButtons.empty());
}

TEST_F(SmsPageTest, FillsTheSettingsFromTheModuleWithoutWriting) {
  Open();
  // Index 0 stands for active, which flag 0x10 of the status reports. Without the flag the index
  // is 1.
  EXPECT_EQ(Form().comboStatoSMS->currentIndex(), 0);
  EXPECT_EQ(Form().editPinSim->text(), "1234");
  EXPECT_EQ(Form().editNumCentroMessaggi->text(), "+390000000000");
  EXPECT_EQ(Form().editNumSIM->text(), "");
  EXPECT_EQ(Form().editDestinatario1->text(), "+393331234567");
  EXPECT_EQ(Form().editDestinatario2->text(), "+39444");
  EXPECT_EQ(Form().JvProgressBarBattSMS->value(), 90);
  EXPECT_EQ(Form().staticPercentualeBattSMS->text(), "90%");
  // Bit 2 has no box: every box stays clear.
  for (QCheckBox* box : Form().PanelAllarmiSMS->findChildren<QCheckBox*>()) EXPECT_FALSE(box->isChecked());

  Poll(0, 0, 35);
  Bytes kinds(16, 0);
  // 0xA1 has bits 0, 5 and 7 set, which gives the three checked boxes below. The value is put into
  // the simulator and loaded again, because the page fills itself from the data module's copy.
  kinds[0] = 0xA1;
  ASSERT_TRUE(engine->SetItemContents(0, 38, kinds));
  ASSERT_TRUE(FindItem(*module->Master, "SensoriPerAllarmeSMS")->LoadAllData());
  page->TabImpostazioniSMSShow();
  EXPECT_EQ(Form().comboStatoSMS->currentIndex(), 1);
  EXPECT_EQ(Form().staticPercentualeBattSMS->text(), "35%");
  EXPECT_TRUE(Form().CheckAllarmeTemperaturaSMS->isChecked());
  EXPECT_TRUE(Form().CheckAllarmeLivelloSMS->isChecked());
  EXPECT_TRUE(Form().CheckAllarmeAllagamentoSMS->isChecked());
  EXPECT_FALSE(Form().CheckAllarmePhSMS->isChecked());
  EXPECT_TRUE(Writes().empty());
}

TEST_F(SmsPageTest, TheActiveStateGoesOutAsCommand136AndAFailureShowsTheModulesStateAgain) {
  Open();
  QComboBox& combo = *Form().comboStatoSMS;
  const struct {
    int index;
    const char* sent;
  } cases[] = {{1, "SmsModule command 136 4 0"}, {0, "SmsModule command 136 4 1"}};
  // Index and sent value run in opposite directions: index 1 sends 0 for inactive and index 0
  // sends 1 for active.
  for (const auto& [index, sent] : cases) {
    combo.setCurrentIndex(index);
    // Setting the index from code does not emit activated, which Qt sends only for a user's
    // choice, so the test emits it itself.
    emit combo.activated(index);
    EXPECT_EQ(Writes(), Lines({sent}));
  }
  // The next command is refused. The module was active before, so the list has to return from 1 to
  // 0 instead of showing a state the module never took.
  engine->ChangeFaults(kSmsAddress, [](qyl::sim::SimFaults& faults) { faults.codeAnswers = 1; });
  combo.setCurrentIndex(1);
  emit combo.activated(1);
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(combo.currentIndex(), 0);
  EXPECT_TRUE(prompt.Messages().isEmpty());
}

TEST_F(SmsPageTest, AnAlarmBoxSetsAndClearsOnlyItsOwnBit) {
  Open();
  for (QCheckBox* box : Form().PanelAllarmiSMS->findChildren<QCheckBox*>()) {
    SCOPED_TRACE(box->objectName().toStdString());
    // The tag of a box is its bit number. With tag 5 the first click writes 0x04 | 0x20 = 36 and
    // the second one writes 4 again, so bit 2 survives both.
    const int bit = 1 << qyl::forms::Tag(box);
    box->click();
    EXPECT_EQ(Writes(), Lines({("MainUnit SensoriPerAllarmeSMS[0]=" + std::to_string(0x04 | bit)).c_str()}));
    box->click();
    EXPECT_EQ(Writes(), Lines({"MainUnit SensoriPerAllarmeSMS[0]=4"}));
  }
  // Tag 2 is missing because no box belongs to that bit. The comparison also fixes the order of
  // the boxes.
  const std::vector<int> tags = {0, 1, 3, 4, 5, 6, 7};
  std::vector<int> found;
  for (QCheckBox* box : Form().PanelAllarmiSMS->findChildren<QCheckBox*>()) found.push_back(qyl::forms::Tag(box));
  EXPECT_EQ(found, tags);
}

TEST_F(SmsPageTest, TheNumberEditsTakeDigitsAndOneLeadingPlus) {
  Open();
  // Each case sets a text and a caret position and then types. The caret matters because a "+" is
  // taken only at position 0 and only if the text does not start with one already.
  const struct {
    const char* start;
    int caret;
    const char* typed;
    const char* result;
  } cases[] = {
      {"", 0, "+39a 1+2+", "+3912"},  // letters, blanks and a later "+" refused
      {"123", 0, "+", "+123"},         // "+" at the start
      {"123", 1, "+", "123"},          // "+" in the middle
      {"+123", 0, "+", "+123"},        // a second "+"
      {"12345678901234567890", 20, "1", "12345678901234567890"},  // 20 digits at most
  };
  QLineEdit& edit = *Form().editDestinatario1;
  for (const auto& [start, caret, typed, result] : cases) {
    SCOPED_TRACE(typed);
    edit.setText(start);
    edit.setCursorPosition(caret);
    // Typed keys are judged one at a time, so a refused character does not stop the ones after it:
    // "+39a 1+2+" leaves "+3912".
    QTest::keyClicks(&edit, typed);
    EXPECT_EQ(edit.text(), result);
  }
  edit.clear();
  // Text inserted in one piece is judged as a whole. The letters make it invalid, so the digits 12
  // are refused with them.
  edit.insert("12ab");
  EXPECT_EQ(edit.text(), "");
  EXPECT_TRUE(Writes().empty());
}

TEST_F(SmsPageTest, StoringWritesPinAndNumbersInOrderWithPlusInFrontOfNumbersOnly) {
  Open();
  EXPECT_EQ(FaceColour(*Form().editPinSim), PanelFace());
  // Building std::pair this way turns the literals of different lengths into const char*, so the
  // three pairs share one type, as the list in a range-for needs.
  for (auto [edit, text] : {std::pair{Form().editPinSim, "0000"}, std::pair{Form().editNumCentroMessaggi, "39000111"},
                            std::pair{Form().editDestinatario2, "3955555"}}) {
    edit->clear();
    QTest::keyClicks(edit, text);
    EXPECT_EQ(FaceColour(*edit), qyl::forms::clYellow);
  }
  // An emptied recipient has to be stored as empty. It must not become a lone "+".
  Form().editDestinatario1->clear();
  EXPECT_TRUE(Writes().empty());
  Form().ButtonSMSImpostazioniMemorizza->click();
  // The PIN goes out as typed, while a number typed without "+" gets one in front. The module
  // keeps four recipients and the page edits two, so the other two must come out unchanged.
  EXPECT_EQ(Writes(), Lines({"SmsModule SimPIN PIN=\"0000\"", "SmsModule NumeroCentroMessaggi Numero=\"+39000111\"",
                             "SmsModule NumeroTelefono unchanged", "SmsModule DestinatariSMS[0] Numero=\"\"",
                             "SmsModule DestinatariSMS[1] Numero=\"+3955555\"", "SmsModule DestinatariSMS[2] unchanged",
                             "SmsModule DestinatariSMS[3] unchanged"}));
  // Storing shows the stored values again, so the added "+" appears in the edits and the yellow of
  // pending changes goes.
  EXPECT_EQ(Form().editPinSim->text(), "0000");
  EXPECT_EQ(Form().editNumCentroMessaggi->text(), "+39000111");
  EXPECT_EQ(Form().editNumSIM->text(), "");
  EXPECT_EQ(Form().editDestinatario1->text(), "");
  for (QLineEdit* edit : Form().Panel16->findChildren<QLineEdit*>()) EXPECT_EQ(FaceColour(*edit), PanelFace());
}

TEST_F(SmsPageTest, ANewBatterySetsTheChargeTo100OrSaysWhyNot) {
  Open();
  prompt.QueueAnswer(qyl::pbNo);
  Form().ButtonNuovaBatteria->click();
  // Answering no must stop everything before a command goes out.
  EXPECT_TRUE(Writes().empty());
  ASSERT_EQ(prompt.Questions().size(), 1);
  EXPECT_EQ(prompt.Questions()[0].text, Text(729));
  EXPECT_EQ(prompt.Questions()[0].caption, Text(585));

  // A refused command and a command that is accepted but answered with a result other than zero
  // are separate failures with separate messages. The successful case has to be last, since it
  // raises the shown charge from 90 to 100 and the failures expect 90.
  const struct {
    const char* name;
    int refusedAnswers;
    uint8_t result;
    QString message;  // empty: done
  } cases[] = {
      {"refused command", 1, 0, module->Translator->GetComposedString(772, "-9")},
      {"module says no", 0, 3, module->Translator->GetComposedString(487, "-10")},
      {"done", 0, 0, {}},
  };
  for (const auto& [name, refusedAnswers, result, message] : cases) {
    SCOPED_TRACE(name);
    // Both faults are set anew on each pass, so nothing of the previous case remains.
    engine->ChangeFaults(kSmsAddress, [&](qyl::sim::SimFaults& faults) {
      faults.codeAnswers = refusedAnswers;
      faults.smsBatteryResult = result;
    });
    const qsizetype shown = prompt.Messages().size();
    prompt.QueueAnswer(qyl::pbYes);
    Form().ButtonNuovaBatteria->click();
    // When the module says no, the command itself was still accepted and stands in the trace. Only
    // a refused command leaves none.
    EXPECT_EQ(Writes(), refusedAnswers ? Lines({}) : Lines({"SmsModule command 131 0 1 100 0"}));
    ASSERT_EQ(prompt.Messages().size(), shown + (message.isEmpty() ? 0 : 1));
    EXPECT_EQ(Form().JvProgressBarBattSMS->value(), message.isEmpty() ? 100 : 90);
    EXPECT_EQ(Form().staticPercentualeBattSMS->text(), message.isEmpty() ? "100%" : "90%");
    if (message.isEmpty()) continue;
    EXPECT_EQ(prompt.Messages().back().text, message);
    EXPECT_EQ(prompt.Messages().back().caption, Text(485));
  }
}

TEST_F(SmsPageTest, TheTestQueueSendsOneRecipientPerAcceptedMessage) {
  Open();
  Form().editDestinatario1->setText("+1234");
  Form().editDestinatario2->setText("+5678");
  // The click only fills the queue and locks the buttons. Messages go out later, one for each step
  // that finds the module free.
  page->buttonSMSTestClick();
  EXPECT_EQ(page->TestNumbers(), QStringList({"+1234", "+5678"}));
  EXPECT_EQ(page->TestText(), Text(774));
  EXPECT_TRUE(module->TestSmsAccepted);
  EXPECT_FALSE(Form().buttonSMSTest->isEnabled());
  EXPECT_EQ(Form().buttonSMSTest->text(), Text(773));

  Step();
  EXPECT_EQ(SentNumbers(), std::vector<std::string>{"+1234"});
  Step(kBusy);  // the module is sending: the buttons stay off, nothing goes out
  for (QPushButton* button : TestButtons()) EXPECT_FALSE(button->isEnabled());
  Step();
  EXPECT_EQ(SentNumbers(), (std::vector<std::string>{"+1234", "+5678"}));
  // The index counts the messages handed over, so 2 means that both are out. The queue still waits
  // for the second one to finish, and the next free status ends it.
  EXPECT_EQ(page->TestIndex(), 2);
  Step();
  ExpectQueueEnded();
  // A step after the end must do nothing: no message is repeated.
  Step();
  EXPECT_EQ(SentNumbers().size(), 2u);
  EXPECT_TRUE(prompt.Messages().isEmpty());
}

TEST_F(SmsPageTest, TheQueueTakesOnlyWholeNumbersOf4To20Characters) {
  Open();
  const struct {
    const char* first;
    const char* second;
    QStringList queued;
  } cases[] = {
      {"+12", "+1234", {"+1234"}},
      {"+12345678901234567890", "", {}},  // 21 characters, as many as the edit holds
      {"1234", "+1234567890123456789", {"+1234567890123456789"}},
  };
  for (const auto& [first, second, queued] : cases) {
    SCOPED_TRACE(first);
    // Reset before each click, so the flag shows what this click did and not an earlier one.
    module->TestSmsAccepted = false;
    Form().editDestinatario1->setText(first);
    Form().editDestinatario2->setText(second);
    page->buttonSMSTestClick();
    EXPECT_EQ(page->TestNumbers(), queued);
    EXPECT_EQ(module->TestSmsAccepted, !queued.isEmpty());
    // With nothing queued no step would follow to release the buttons, so they have to be free
    // right after the click.
    if (queued.isEmpty()) ExpectQueueEnded();
  }
  // These 19 digits still fit into a signed 64-bit integer, whose limit is about 9.2 times 10 to
  // the 18th. The 20 nines below do not fit even into an unsigned one.
  EXPECT_TRUE(IsTestRecipient("+1234567890123456789"));
  EXPECT_FALSE(IsTestRecipient("+99999999999999999999"));  // past a 64-bit integer
}

TEST_F(SmsPageTest, AFailedMessageNamesTheNumberSentLastAndEndsTheQueue) {
  Open();
  Form().editDestinatario1->setText("+1234");
  Form().editDestinatario2->setText("+5678");
  page->buttonSMSTestClick();
  Step();
  // The failure arrives with the status after the sending, when the index has already moved on to
  // 1. The message therefore has to name the number before the index, "+1234", and "+5678" is
  // never sent.
  Step(kFailed);
  ASSERT_EQ(prompt.Messages().size(), 1);
  EXPECT_EQ(prompt.Messages()[0].text, module->Translator->GetComposedString(775, "+1234"));
  EXPECT_EQ(prompt.Messages()[0].caption, Text(585));
  EXPECT_EQ(SentNumbers(), std::vector<std::string>{"+1234"});
  // An index of -1 means that no queue is running.
  EXPECT_EQ(page->TestIndex(), -1);
  EXPECT_TRUE(page->TestNumbers().isEmpty());
  ExpectQueueEnded();
}

TEST_F(SmsPageTest, AMessageTheDataModuleCannotSendEndsTheQueueWithItsReason) {
  Open();
  const struct {
    const char* name;
    std::function<void()> cause;
    const char* number;
    QString message;
  } cases[] = {
      {"no module",
       [this] {
         ASSERT_TRUE(engine->SetItemContents(0, kDefinitionCode, {0, 255, 0}));
         ASSERT_TRUE(FindItem(*module->Master, "DefinizioneModuloSMS")->LoadAllData());
       },
       "+1234", Text(778)},
      {"failed poll", [this] { module->SmsStatusFailed = true; }, "+1234", Text(777)},
      {"command failed",
       [this] { engine->ChangeFaults(kSmsAddress, [](qyl::sim::SimFaults& faults) { faults.codeAnswers = 1; }); },
       "+1234", module->Translator->GetComposedString(772, "4")},
      // The module's number field holds 19 characters: a longer number would go out as another one.
      {"number too long", [] {}, "+1234567890123456789", Text(781)},
  };
  for (const auto& [name, cause, number, message] : cases) {
    SCOPED_TRACE(name);
    Form().editDestinatario1->setText(number);
    Form().editDestinatario2->clear();
    page->buttonSMSTestClick();
    // The status is read first and the cause set afterwards. The queue is then stepped directly,
    // because Step() would read the status again between the cause and the step.
    Poll(0, 0);
    cause();
    const qsizetype shown = prompt.Messages().size();
    page->StepTestSms();
    ASSERT_EQ(prompt.Messages().size(), shown + 1);
    EXPECT_EQ(prompt.Messages().back().text, message);
    EXPECT_EQ(prompt.Messages().back().caption, Text(585));
    EXPECT_EQ(page->TestIndex(), -1);
    ExpectQueueEnded();
    // The list must stay empty through all the cases. The refused command is in the log too, but
    // SentNumbers passes over requests the module did not accept.
    EXPECT_TRUE(SentNumbers().empty());
    // Defines the module again and clears the failed poll, so the next case starts from a working
    // module and fails only for its own reason.
    ASSERT_TRUE(engine->SetItemContents(0, kDefinitionCode, {0, kSmsAddress, 0}));
    ASSERT_TRUE(FindItem(*module->Master, "DefinizioneModuloSMS")->LoadAllData());
    module->SmsStatusFailed = false;
  }
}

}  // namespace
