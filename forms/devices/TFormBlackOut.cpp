/*
 * Lets the user choose whether an output has a black-out program and enter its duration and wait.
 * The dialog opens on no; ShowProgram switches it to yes and fills in the times. Validate returns
 * 0 for acceptable input or the number of the message to show.
 */
#include "forms/devices/TFormBlackOut.h"

#include "forms/common/TimePicker.h"
#include "ui_TFormBlackOut.h"

using namespace qyl::forms;

namespace {

constexpr int kTextNo = 497;
constexpr int kTextYes = 496;
constexpr int kTextInvalid = 455;
// Six hours, for both the duration and the wait.
constexpr int kMaxSeconds = 21600;
constexpr int kWaitBits = 0x7FFF;

const qyl::forms::TLanguageRow kTexts[] = {{"LabelProgBlackOut", 452}, {"LabelModalita", 498}, {"LabelDurata", 453},
                                           {"LabelAttesa", 454},       {"ButtonOk", 183},      {"ButtonAnnulla", 184}};

}  // namespace

TFormBlackOut::TFormBlackOut(TNauriDataModule& dataModule, QWidget* owner)
    : TProgramDialog(dataModule, owner), ui_(std::make_unique<Ui::TFormBlackOut>()) {
  ui_->setupUi(this);
  SetTexts(451, kTexts);
  PaintPanel(ui_->PanelBlackOut);
  // The order matters: ModeYes and ShowProgram take index 1 as yes.
  ui_->ComboBlackOutMode->addItems({Text(kTextNo), Text(kTextYes)});
  ui_->ComboBlackOutMode->setCurrentIndex(0);
  for (QTimeEdit* picker : {ui_->TimeDurataBlackOut, ui_->TimeAttesaBlackOut})
    picker->setDisplayFormat(HoursMinutesSecondsFormat());
  ConnectButtons();
}

TFormBlackOut::~TFormBlackOut() = default;

void TFormBlackOut::ShowProgram(int duration, int wait) {
  ui_->ComboBlackOutMode->setCurrentIndex(1);
  SetPickerSeconds(*ui_->TimeDurataBlackOut, duration);
  // A wait of 0x8E10 becomes 0x0E10, 3600 seconds, and is shown as one hour. Wait() does not give
  // the removed bit back.
  SetPickerSeconds(*ui_->TimeAttesaBlackOut, wait & kWaitBits);
}

bool TFormBlackOut::ModeYes() const { return ui_->ComboBlackOutMode->currentIndex() == 1; }

int TFormBlackOut::Duration() const { return PickerSeconds(*ui_->TimeDurataBlackOut); }

int TFormBlackOut::Wait() const { return PickerSeconds(*ui_->TimeAttesaBlackOut); }

int TFormBlackOut::Validate() {
  // With mode no the times do not count and are not checked.
  if (!ModeYes()) return 0;
  // A duration of zero is accepted but a wait of zero is not. 6:00:00 passes and 6:00:01 is
  // refused.
  const bool valid = Wait() != 0 && Duration() <= kMaxSeconds && Wait() <= kMaxSeconds;
  return valid ? 0 : kTextInvalid;
}
