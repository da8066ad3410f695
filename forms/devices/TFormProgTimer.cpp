/*
 * Edits one hour program of a power unit for the output given to the constructor. The constructor
 * shows the stored window, weekdays and ON and OFF times if the row is in use; otherwise the
 * controls keep their initial state. Validate and Write read the times back through OnTime,
 * OffTime and window_. ON and OFF are stored in seconds cut to whole minutes, while the window's
 * times are stored halved.
 */
#include "forms/devices/TFormProgTimer.h"

#include "data/TMsBaseData.h"
#include "datamodule/ItemCatalogue.h"
#include "datamodule/ItemInt.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/layouts/PowerUnitTables.h"
#include "forms/common/TimePicker.h"
#include "forms/devices/OutputLists.h"
#include "ui_TFormProgTimer.h"

using namespace qyl::devices;
using namespace qyl::forms;

namespace {

// In seconds, the unit of OnTime and OffTime, so the limit is 10 hours: 10:00 passes, 10:01 gives
// 36060 and is refused.
constexpr int kMaxOnOff = 36000;
constexpr int kTextInvalid = 281;

const qyl::forms::TLanguageRow kTexts[] = {
    {"LabelProgTimer", 279}, {"CheckGiornoIntero", 280}, {"LabelDa", 117}, {"LabelA", 118}, {"LabelOn", 119},
    {"LabelOff", 120},       {"CheckLun", 121},          {"CheckMar", 122}, {"CheckMer", 123}, {"CheckGio", 124},
    {"CheckVen", 125},       {"CheckSab", 126},          {"CheckDom", 127}, {"ButtonOk", 183}, {"ButtonAnnulla", 184},
};

}  // namespace

TFormProgTimer::TFormProgTimer(TNauriDataModule& dataModule, int output, int row, QWidget* owner)
    : TProgramDialog(dataModule, owner), ui_(std::make_unique<Ui::TFormProgTimer>()), output_(output), row_(row) {
  ui_->setupUi(this);
  SetTexts(278, kTexts);
  PaintPanel(ui_->PanelOnda);
  for (QTimeEdit* picker : {ui_->TimeInizioT, ui_->TimeFineT, ui_->TimeOn, ui_->TimeOff})
    picker->setDisplayFormat(HoursMinutesFormat());
  // Must exist before the early return below, since the click handler, Validate and Write use it
  // for an unused row as well.
  window_ = MakeDayWindow(*ui_, ui_->TimeInizioT, ui_->TimeFineT);
  ConnectButtons();
  connect(ui_->CheckGiornoIntero, &QCheckBox::clicked, this, &TFormProgTimer::CheckGiornoInteroClick);

  TMsBaseData* programs = FindItem(*dataModule.Ciabatta, "ProgrammiOrari");
  const int count = PowerUnitOutputCount(dataModule);
  // The range tests guard the field read after them. An output at or above the output count means
  // the row holds no program to show.
  if (row_ < 0 || row_ >= programs->GetDetectedDimensionX() ||
      programs->GetVectorField(row_, PowerUnitTimer::kOutput) >= count)
    return;
  const auto field = [programs, this](int f) { return ItemInt(programs->GetVectorField(row_, f)); };
  window_->Show(field(PowerUnitTimer::kStart) * 2, field(PowerUnitTimer::kEnd) * 2, field(PowerUnitTimer::kWeekDays));
  // Dividing and multiplying by 60 drops spare seconds, so a stored 95 is shown as one minute,
  // matching what OnTime would return.
  SetPickerSeconds(*ui_->TimeOn, field(PowerUnitTimer::kOnTime) / 60 * 60);
  SetPickerSeconds(*ui_->TimeOff, field(PowerUnitTimer::kOffTime) / 60 * 60);
}

TFormProgTimer::~TFormProgTimer() = default;

void TFormProgTimer::CheckGiornoInteroClick() { window_->WholeDayClicked(); }

// ON and OFF in whole minutes: the pickers show hours and minutes.
int TFormProgTimer::OnTime() const { return PickerSeconds(*ui_->TimeOn) / 60 * 60; }

int TFormProgTimer::OffTime() const { return PickerSeconds(*ui_->TimeOff) / 60 * 60; }

int TFormProgTimer::Validate() {
  // The window must not be empty and at least one weekday must be ticked; ON and OFF are tested
  // only against the upper limit.
  const bool valid = window_->Start() != window_->End() && window_->Mask() != 0 && OnTime() <= kMaxOnOff &&
                     OffTime() <= kMaxOnOff;
  return valid ? 0 : kTextInvalid;
}

// The output goes last: it marks the row used.
void TFormProgTimer::Write() {
  TMsBaseData* programs = FindItem(*DataModule().Ciabatta, "ProgrammiOrari");
  // The constructor also accepts a row outside the table, and in that case nothing is written.
  if (row_ < 0 || row_ >= programs->GetDetectedDimensionX()) return;
  // Half of what window_ holds, the reverse of the doubling on loading: 36000 is stored as 18000.
  programs->SetVectorField(row_, PowerUnitTimer::kStart, window_->Start() / 2);
  programs->SetVectorField(row_, PowerUnitTimer::kEnd, window_->End() / 2);
  programs->SetVectorField(row_, PowerUnitTimer::kOnTime, OnTime());
  programs->SetVectorField(row_, PowerUnitTimer::kOffTime, OffTime());
  programs->SetVectorField(row_, PowerUnitTimer::kWeekDays, window_->Mask());
  programs->SetVectorField(row_, PowerUnitTimer::kOutput, output_);
}
