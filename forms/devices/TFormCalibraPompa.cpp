/*
 * Leads a pump module through its calibration: a start command, then the quantity the user enters,
 * each answered with a status byte. FStep is 0 until the module accepts the start and 1 while it
 * waits for the quantity; ended_ marks the procedure as over. The first command is sent while the
 * dialog is being built, so it can end before it is shown and the caller has to check for that.
 */
#include "forms/devices/TFormCalibraPompa.h"

#include <algorithm>

#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "datamodule/ItemCatalogue.h"
#include "datamodule/TNauriDataModule.h"
#include "prompt/PromptService.h"
#include "translator/TTranslator.h"
#include "ui_TFormCalibraPompa.h"

namespace {

constexpr uint8_t kCalibrationCommand = 131;
constexpr int kCaption = 472;
constexpr int kTextQuantity = 474;
constexpr int kTextFailed = 477;
constexpr int kTextDone = 479;
constexpr int kTextAbortQuestion = 482;
constexpr int kTextStore = 564;
constexpr int kLargestQuantity = 1000;
constexpr int kDefaultQuantity = 40;

// The failures the dialog reports itself.
enum FailureCode { kModuleMissing = -2, kStartUnanswered = -3, kQuantityUnanswered = -7 };

const qyl::forms::TLanguageRow kTexts[] = {{"LabelCalibrazione", 474}, {"LabelQuantitaCalibrazione", 475},
                                           {"LabelUM", 436},           {"ButtonConferma", 563},
                                           {"ButtonAnnulla", 184}};

}  // namespace

TFormCalibraPompa::TFormCalibraPompa(TNauriDataModule& dataModule, QWidget* owner)
    : TProgramDialog(dataModule, owner),
      FModuleAddress(dataModule.SelectedPumpModuleAddress),
      FPump(dataModule.SelectedPump - 1),
      ui_(std::make_unique<Ui::TFormCalibraPompa>()) {
  ui_->setupUi(this);
  SetTexts(kCaption, kTexts);
  TNumericEditEx& quantity = *ui_->EditDosatura;
  quantity.Validation = false;
  quantity.SetPrecision(1);
  // Limit 1 is the upper bound and limit 2 the lower one, which Start replaces with the module's
  // own.
  quantity.SetLimit(1, kLargestQuantity);
  quantity.SetLimit(2, 1);
  quantity.SetInt(kDefaultQuantity);
  quantity.SetAutoHint(true);
  connect(ui_->ButtonConferma, &QPushButton::clicked, this, &TFormCalibraPompa::ButtonConfermaClick);
  connect(ui_->ButtonAnnulla, &QPushButton::clicked, this, &TFormCalibraPompa::reject);
  // Sends the start command, so it comes last, when the controls it changes are ready.
  ButtonConfermaClick();
}

TFormCalibraPompa::~TFormCalibraPompa() = default;

// The same buffer carries the request out and the answer back. The quantity goes low byte first:
// 300 is sent as 0x2C, 0x01.
std::optional<TFormCalibraPompa::Answer> TFormCalibraPompa::Exchange(Operation operation, uint16_t quantity) {
  Answer data = {static_cast<uint8_t>(FPump), operation, static_cast<uint8_t>(quantity & 0xFF),
                 static_cast<uint8_t>(quantity >> 8)};
  int length = static_cast<int>(data.size());
  if (!DataModule().Pompa->SendCommand(kCalibrationCommand, data.data(), length, static_cast<int>(data.size())))
    return std::nullopt;
  // A start answer needs the status and the two bytes of the lower limit, the others just the
  // status; a shorter one counts as no answer.
  if (length < (operation == opStart ? 3 : 1)) return std::nullopt;
  return data;
}

void TFormCalibraPompa::ButtonConfermaClick() {
  if (ended_) return;
  // The command itself names no module, so the module is selected again before each step.
  if (!DataModule().Pompa->SelectIfValidAddress(FModuleAddress)) return Fail(kModuleMissing);
  FStep == 0 ? Start() : SendQuantity();
}

void TFormCalibraPompa::Start() {
  const std::optional<Answer> answer = Exchange(opStart);
  if (!answer) return Fail(kStartUnanswered);
  // The status is a signed byte, so 0xFF is reported as -1.
  if ((*answer)[0] != 0) return Fail(static_cast<int8_t>((*answer)[0]));
  ui_->EditDosatura->SetLimit(2, (*answer)[1] | (*answer)[2] << 8);
  // Set only once the module has accepted, because Fail sends an abort only in step 1.
  FStep = 1;
  ui_->PanelCalibraPompa->setVisible(true);
  ui_->LabelCalibrazione->setText(Text(kTextQuantity));
  ui_->ButtonConferma->setText(Text(kTextStore));
}

void TFormCalibraPompa::SendQuantity() {
  TNumericEditEx& edit = *ui_->EditDosatura;
  // The edit's own validation is off, so the limits are applied here before sending.
  const int quantity = std::clamp(edit.GetInt(), static_cast<int>(edit.GetLimit(2)), kLargestQuantity);
  const std::optional<Answer> answer = Exchange(opQuantity, static_cast<uint16_t>(quantity));
  if (!answer) return Fail(kQuantityUnanswered);
  if ((*answer)[0] != 0) return Fail(static_cast<int8_t>((*answer)[0]));
  qyl::Prompt().ShowMessage(qyl::PromptIcon::None, Text(kTextDone), Text(kCaption));
  // Read again from the device, since the calibration page's caller takes the pump's dose limit
  // from it.
  FindItem(*DataModule().Pompa, "MaxMillilitri")->LoadCurrentDeviceData();
  End();
}

// Ends the module's calibration when it is still on the bus; its answer changes nothing here.
void TFormCalibraPompa::Abort() {
  if (DataModule().Pompa->SelectIfValidAddress(FModuleAddress)) Exchange(opAbort);
}

void TFormCalibraPompa::Fail(int code) {
  // The abort goes out before the message, so the module does not wait in calibration until the
  // user closes it.
  if (FStep == 1) Abort();
  qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, ReplaceFirstPlaceholder(Text(kTextFailed), QString::number(code)),
                            Text(kCaption));
  End();
}

// The result is Accepted after a failure too, so it does not tell whether the calibration
// succeeded.
void TFormCalibraPompa::End() {
  ended_ = true;
  done(QDialog::Accepted);
}

// Escape and the window's close button also arrive here. Answering no leaves the dialog open and
// the calibration running; once ended_ is set, it closes without a question or a second abort.
void TFormCalibraPompa::reject() {
  if (!ended_) {
    if (qyl::Prompt().Ask(qyl::PromptIcon::Question, Text(kTextAbortQuestion), Text(kCaption),
                          qyl::pbYes | qyl::pbNo) != qyl::pbYes)
      return;
    Abort();
    ended_ = true;
  }
  QDialog::reject();
}
