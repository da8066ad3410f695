/*
 * Runs the settings tab of an SMS module and the queue that sends a test message to its
 * recipients. Showing the tab copies the stored values into the controls under an UpdatingGuard.
 * After that the state list, the alarm boxes and the battery button act at once, while the PIN and
 * the numbers turn yellow when edited and wait for the store action. The test queue spans several
 * calls: buttonSMSTestClick collects the numbers, and StepTestSms then sends at most one per call.
 * Between calls testIndex_, testNumbers_ and the data module's TestSmsAccepted flag hold the
 * queue's state.
 */
#include "forms/programs/TSmsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <array>
#include <vector>

#include "codepage/CodePage.h"
#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "datamodule/DelayedWrite.h"
#include "datamodule/ItemInt.h"
#include "datamodule/TNauriDataModule.h"
#include "tag/Tag.h"
#include "forms/programs/EditorMarks.h"
#include "forms/programs/SmsNumbers.h"
#include "prompt/PromptService.h"
#include "translator/TTranslator.h"
#include "ui_TSmsPage.h"

using namespace qyl::programs;

namespace {

constexpr int kPageId = 1010;
constexpr int kCaptionSms = 585;
constexpr int kTextUnavailable = 876;
constexpr int kTextNewBattery = 729;
constexpr int kCaptionBattery = 485;
constexpr int kTextNoAnswer = 772;
constexpr int kTextRefused = 487;
constexpr int kCaptionTestButton = 720;
constexpr int kCaptionTestRunning = 773;
constexpr int kTextTestMessage = 774;
constexpr int kTextTestFailed = 775;
constexpr int kTextStatusFailed = 777;
constexpr int kTextNoModule = 778;
constexpr int kTextNotSent = 781;

// StatoSMS: the flag bytes, then the signal quality and the battery charge.
constexpr int kFlagsField = 0;
constexpr int kBatteryField = 2;
constexpr int kActiveFlag = 0x10;  // flag byte 0
constexpr int kBusyFlag = 0x04;    // flag byte 2
constexpr int kFailedFlag = 0x08;  // flag byte 2
constexpr int kNumberField = 0;

constexpr uint8_t kActiveCode = 4;
constexpr uint8_t kBatteryCommand = 131;
constexpr int kFullBattery = 100;
// Operation 1 of the module's battery: the charge in bytes 2-3, low byte first.
constexpr std::array<uint8_t, 4> kNewBattery{0, 1, kFullBattery, 0};

// What the module says to a test message; any other result is a number it cannot send.
enum TestSmsResult { tsAccepted = 0, tsNoModule = 2, tsStatusFailed = 3, tsCommandFailed = 4 };

}  // namespace

TSmsPage::TSmsPage(TPageHost& host, TNauriDataModule& dataModule, QWidget* place)
    : TDevicePage(host, dataModule, place), ui_(std::make_unique<Ui::TSmsPage>()) {
  ui_->setupUi(this);
  ui_->PageControlSMS->SetTabVisible(ui_->TabStatoSMS, false);
  ui_->PageControlSMS->SetTabVisible(ui_->TabInviaRiceviSMS, false);
  ui_->buttonSMSTest->setVisible(false);
  // Each alarm box carries the sensor kind it stands for, its bit in SensoriPerAllarmeSMS.
  const std::pair<QCheckBox*, int> kinds[] = {
      {ui_->CheckAllarmeTemperaturaSMS, 0},   {ui_->CheckAllarmePhSMS, 1},      {ui_->CheckAllarmeRedoxSMS, 3},
      {ui_->CheckAllarmeConducibilitaSMS, 4}, {ui_->CheckAllarmeLivelloSMS, 5}, {ui_->CheckAllarmeDensitaSMS, 6},
      {ui_->CheckAllarmeAllagamentoSMS, 7}};
  for (const auto& [box, kind] : kinds) {
    // The tag is the shift used both when the tab is filled and when a box is clicked, so one
    // handler serves all the boxes. Kind 2 has no box here, and its bit passes through unchanged.
    qyl::forms::SetTag(box, kind);
    connect(box, &QCheckBox::clicked, this, [this, box = box] { CheckAllarmeTemperaturaSMSClick(*box); });
  }
  auto* keyFilter = new NumberKeyFilter(this);
  for (QLineEdit* edit : {ui_->editPinSim, ui_->editNumCentroMessaggi, ui_->editNumSIM, ui_->editDestinatario1,
                          ui_->editDestinatario2, ui_->EditNumDestinatario, ui_->EditNumMittente})
    edit->setValidator(keyFilter);
  // textEdited comes from typing and not from setText, so filling the tab or rewriting a number in
  // its stored form does not turn an edit yellow.
  for (QLineEdit* edit : ui_->Panel16->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
    connect(edit, &QLineEdit::textEdited, this, [this, edit] { editPinSimChange(*edit); });
  // activated is emitted for the user's choice alone, so setCurrentIndex during a fill sends no
  // command to the module.
  connect(ui_->comboStatoSMS, &QComboBox::activated, this, &TSmsPage::comboStatoSMSChange);
  connect(ui_->ButtonSMSImpostazioniMemorizza, &QPushButton::clicked, ui_->ActionMemorizzaNumeri, &QAction::trigger);
  connect(ui_->ActionMemorizzaNumeri, &QAction::triggered, this, &TSmsPage::ActionMemorizzaNumeriExecute);
  connect(ui_->ButtonNuovaBatteria, &QPushButton::clicked, this, &TSmsPage::ButtonNuovaBatteriaClick);
  connect(ui_->buttonSMSTest, &QPushButton::clicked, this, &TSmsPage::buttonSMSTestClick);
}

TSmsPage::~TSmsPage() = default;

// Until the refresh has read the module's status once, it reports nothing: no flag, no charge.
int TSmsPage::Status(int field, int element) const {
  TMsBaseData* status = Item(DataModule().ModuloSMS, "StatoSMS");
  if (!status->GetDefined() || !status->GetLoaded()) return 0;
  // The element comes before the field in this call, the reverse of this method's own parameters:
  // Status(kFlagsField, 2) reads element 2 of field 0.
  return ItemInt(status->GetElementOfArrayInStruct(element, field, 0, 0));
}

bool TSmsPage::IsOffered(int) const {
  TNauriDataModule& module = DataModule();
  return module.HasSmsModule() && !module.SmsStatusFailed && !module.OldSmsModule;
}

bool TSmsPage::ActionSMSExecute() {
  // Tested again on opening: a module that stopped answering after the page was offered is caught
  // here, and the tab and the page button stay as they were.
  if (!IsOffered(kPageId)) {
    qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, Text(kTextUnavailable), Text(kCaptionSms));
    return false;
  }
  ui_->PageControlSMS->setCurrentWidget(ui_->TabImpostazioniSMS);
  TabImpostazioniSMSShow();
  Host().SelectPageButton(kPageId);
  return true;
}

void TSmsPage::TabImpostazioniSMSShow() {
  {
    // Handlers that test Updating() ignore the changes made in this block, so showing a value
    // cannot write it back.
    const UpdatingGuard guard(*this);
    // Index 0 is the active state and index 1 the inactive one; comboStatoSMSChange reads the list
    // the same way. A status not read yet gives 0 and so shows as inactive.
    ui_->comboStatoSMS->setCurrentIndex((Status(kFlagsField, 0) & kActiveFlag) ? 0 : 1);
    ui_->editPinSim->setText(Item(DataModule().ModuloSMS, "SimPIN")->GetStringInStruct(kNumberField, 0, 0));
    ui_->editNumCentroMessaggi->setText(
        Item(DataModule().ModuloSMS, "NumeroCentroMessaggi")->GetStringInStruct(kNumberField, 0, 0));
    ui_->editNumSIM->setText(Item(DataModule().ModuloSMS, "NumeroTelefono")->GetStringInStruct(kNumberField, 0, 0));
    ui_->editDestinatario1->setText(
        Item(DataModule().ModuloSMS, "DestinatariSMS")->GetStringInStruct(kNumberField, 0, 0));
    ui_->editDestinatario2->setText(
        Item(DataModule().ModuloSMS, "DestinatariSMS")->GetStringInStruct(kNumberField, 1, 0));
    ShowBattery(Status(kBatteryField, 0));
    // One bit per sensor kind: a value of 9 is 1 + 8, so the boxes tagged 0 (temperature) and 3
    // (redox) are ticked and the others cleared.
    const int kinds = ItemInt(Item(DataModule().Master, "SensoriPerAllarmeSMS")->GetVectorElement(0));
    for (QCheckBox* box : ui_->PanelAllarmiSMS->findChildren<QCheckBox*>())
      box->setChecked((kinds >> qyl::forms::Tag(box)) & 1);
  }
  ClearChangedColours(*ui_->Panel16);
}

void TSmsPage::ShowBattery(int percent) {
  ui_->JvProgressBarBattSMS->setValue(percent);
  ui_->staticPercentualeBattSMS->setText(QString::number(percent) + QLatin1Char('%'));
}

void TSmsPage::comboStatoSMSChange() {
  const uint8_t active = ui_->comboStatoSMS->currentIndex() == 0 ? 1 : 0;
  // After a failed command the list would show a state the module did not take; refilling the tab
  // from the stored status puts it back.
  if (!DataModule().SendSmsStatusCommand(active, kActiveCode)) TabImpostazioniSMSShow();
}

void TSmsPage::CheckAllarmeTemperaturaSMSClick(QCheckBox& box) {
  if (Updating()) return;
  TMsBaseData* item = Item(DataModule().Master, "SensoriPerAllarmeSMS");
  const int bit = 1 << qyl::forms::Tag(&box);
  const int kinds = ItemInt(item->GetVectorElement(0));
  // Only this box's bit changes. With 9 stored, ticking the box tagged 5 writes 9 | 32 = 41, and
  // clearing the one tagged 0 writes 9 & ~1 = 8.
  item->SetVectorElement(0, box.isChecked() ? kinds | bit : kinds & ~bit);
}

void TSmsPage::editPinSimChange(QLineEdit& edit) { PaintFace(edit, qyl::forms::clYellow); }

void TSmsPage::ClearChangedColours(QWidget& panel) {
  // Labels and buttons keep their colours, and so do edits nested in a further container inside
  // the panel.
  for (QWidget* control : panel.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (qobject_cast<QLineEdit*>(control) || qobject_cast<QCheckBox*>(control))
      PaintFace(*control, qyl::forms::clWindow);
}

// Each item goes out in one write, in the order the module expects them; the numbers show the form
// they are stored in.
void TSmsPage::ActionMemorizzaNumeriExecute() {
  // The PIN is kept exactly as typed. It is told apart by "Pin" in the control's object name, so
  // renaming that control would change what gets stored.
  for (QLineEdit* edit : ui_->Panel16->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
    if (!edit->objectName().contains(QLatin1String("Pin"))) edit->setText(StoredNumber(edit->text()));
  const std::pair<const char*, std::vector<const QLineEdit*>> items[] = {
      {"SimPIN", {ui_->editPinSim}},
      {"NumeroCentroMessaggi", {ui_->editNumCentroMessaggi}},
      {"NumeroTelefono", {ui_->editNumSIM}},
      {"DestinatariSMS", {ui_->editDestinatario1, ui_->editDestinatario2}}};
  // An edit's place in its list is the element it is written to: the two recipients fill elements
  // 0 and 1 of DestinatariSMS, the other items element 0 alone.
  for (const auto& [name, edits] : items) {
    TMsBaseData& item = *Item(DataModule().ModuloSMS, name);
    // The bracket has to end with the loop's turn: this keeps an item's elements in one write and
    // finishes that write before the next item begins.
    const DelayedWrite bracket(item);
    for (size_t element = 0; element < edits.size(); ++element)
      item.SetStringInStruct(edits[element]->text(), kNumberField, static_cast<int>(element), 0);
  }
  ClearChangedColours(*ui_->Panel16);
}

void TSmsPage::ButtonNuovaBatteriaClick() {
  if (qyl::Prompt().Ask(qyl::PromptIcon::Question, Text(kTextNewBattery), Text(kCaptionSms),
                        qyl::pbYes | qyl::pbNo) != qyl::pbYes)
    return;
  // A working copy, because the answer comes back in the same buffer: after the call data[0] is
  // the result byte and length the number of bytes received.
  std::array<uint8_t, kNewBattery.size()> data = kNewBattery;
  int length = static_cast<int>(data.size());
  TTranslator& texts = *DataModule().Translator;
  // A command that went through without its result byte tells nothing: it counts as failed.
  if (!DataModule().ModuloSMS->SendCommand(kBatteryCommand, data.data(), length, length) || length < 1) {
    qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, texts.GetComposedString(kTextNoAnswer, QStringLiteral("-9")),
                              Text(kCaptionBattery));
  } else if (data[0] != 0) {
    qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, texts.GetComposedString(kTextRefused, QStringLiteral("-10")),
                              Text(kCaptionBattery));
  } else {
    // Reached only with a result byte of 0. The bar is set to 100 directly, as StatoSMS may still
    // hold the charge from the last poll.
    ShowBattery(kFullBattery);
  }
}

// Prepares the queue but sends nothing itself. The numbers of an earlier run are dropped and the
// index returns to 0, so the first step begins with the first recipient.
void TSmsPage::buttonSMSTestClick() {
  testNumbers_.clear();
  testIndex_ = 0;
  ui_->buttonSMSTest->setEnabled(false);
  ui_->buttonSMSTest->setText(Text(kCaptionTestRunning));
  // Recipient edits are found by object name, and the number is taken as it stands in the edit,
  // even when it has not been stored yet.
  for (const QLineEdit* edit : ui_->Panel16->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
    if (edit->objectName().contains(QLatin1String("Destinatario")) && IsTestRecipient(edit->text()))
      testNumbers_.append(edit->text());
  testText_ = Text(kTextTestMessage);
  // With no recipient to send to there is no step to come: the queue ends at once.
  if (testNumbers_.isEmpty()) {
    testIndex_ = -1;
    EndTestQueue();
  } else {
    // StepTestSms goes on only while this flag is set. Nothing has been sent yet, so the first
    // step has no earlier message to wait for.
    DataModule().TestSmsAccepted = true;
  }
}

// With two recipients, the step at index 0 sends the first number and moves to 1, the next sends
// the second and moves to 2, and a third finds no number left and ends the queue.
void TSmsPage::StepTestSms() {
  // While the module is busy the flag and the index stay as they are, so the same step is tried
  // again on a later call.
  if (Status(kFlagsField, 2) & kBusyFlag) {
    for (QPushButton* button : {ui_->buttonSMSTest, ui_->ButtonInviaSMS, ui_->ButtonCancellaSMS})
      button->setEnabled(false);
    return;
  }
  TNauriDataModule& module = DataModule();
  if (!module.TestSmsAccepted) return;
  // Cleared before the send, so a flag raised while SendTestSms runs is kept for the next step.
  module.TestSmsAccepted = false;
  QStringList& numbers = testNumbers_;
  const int index = testIndex_;
  // The index already points past the number last sent, so the failed bit belongs to index - 1. At
  // index 0 this queue has sent nothing, and a failed bit left from before is ignored.
  if (index > 0 && index <= numbers.size() && (Status(kFlagsField, 2) & kFailedFlag)) {
    ShowTestFailure(module.Translator->GetComposedString(kTextTestFailed, numbers[index - 1]));
  } else if (index >= 0 && index < numbers.size()) {
    const QByteArray number = numbers[index].toLatin1();
    const QByteArray text = qyl::EncodeCodePage(testText_, module.Translator->CodePage());
    testIndex_ = index + 1;
    switch (module.SendTestSms(text, number)) {
      // The one result that leaves the queue running; the others show their message and go on to
      // EndTestQueue.
      case tsAccepted: return;
      case tsNoModule: ShowTestFailure(Text(kTextNoModule)); break;
      case tsStatusFailed: ShowTestFailure(Text(kTextStatusFailed)); break;
      case tsCommandFailed:
        ShowTestFailure(module.Translator->GetComposedString(kTextNoAnswer, QString::number(tsCommandFailed)));
        break;
      default: ShowTestFailure(Text(kTextNotSent)); break;
    }
  }
  EndTestQueue();
}

// One failure ends the whole queue: emptying the numbers drops the recipients still waiting. This
// happens before the message is shown, so a step that runs while the message is open finds nothing
// to send.
void TSmsPage::ShowTestFailure(const QString& text) {
  testNumbers_.clear();
  testIndex_ = -1;
  qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, text, Text(kCaptionSms));
}

void TSmsPage::EndTestQueue() {
  for (QPushButton* button : {ui_->buttonSMSTest, ui_->ButtonInviaSMS, ui_->ButtonCancellaSMS}) {
    button->setEnabled(true);
    button->setText(Text(kCaptionTestButton));
  }
}
