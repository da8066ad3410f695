/*
 * Loads one wave row into the controls and writes the edited values back. The constructor fills
 * the output lists before it selects in them, and keeps the defaults when the row lies outside the
 * table or its first output is not below the output count. Validate and Write then work from the
 * controls alone, through StepTime and window_. The row stores the window's times at half the
 * value window_ uses, but the step times unchanged.
 */
#include "forms/devices/TFormEffettoOnda.h"

#include "data/TMsBaseData.h"
#include "datamodule/ItemCatalogue.h"
#include "datamodule/ItemInt.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/layouts/PowerUnitTables.h"
#include "forms/common/TimePicker.h"
#include "forms/devices/OutputLists.h"
#include "ui_TFormEffettoOnda.h"

using namespace qyl::devices;
using namespace qyl::forms;

namespace {

constexpr int kTextInvalid = 242;

const qyl::forms::TLanguageRow kTexts[] = {
    {"CheckGiornoIntero", 280}, {"LabelDa", 117},  {"LabelA", 118},   {"CheckLun", 121}, {"CheckMar", 122},
    {"CheckMer", 123},          {"CheckGio", 124}, {"CheckVen", 125}, {"CheckSab", 126}, {"CheckDom", 127},
    {"ButtonOk", 183},          {"ButtonAnnulla", 184},
};

}  // namespace

TFormEffettoOnda::TFormEffettoOnda(TNauriDataModule& dataModule, int row, QWidget* owner)
    : TProgramDialog(dataModule, owner), ui_(std::make_unique<Ui::TFormEffettoOnda>()), row_(row) {
  ui_->setupUi(this);
  SetTexts(240, kTexts);
  PaintPanel(ui_->PanelOnda);
  ui_->TimeInizioOnda->setDisplayFormat(HoursMinutesFormat());
  ui_->TimeFineOnda->setDisplayFormat(HoursMinutesFormat());
  for (QTimeEdit* picker : {ui_->TimeOnda1, ui_->TimeOnda2, ui_->TimeOnda3}) picker->setDisplayFormat(MinutesSecondsFormat());
  // Built before the early return below, because CheckGiornoInteroClick, Validate and Write use
  // window_ for an unused row too.
  window_ = MakeDayWindow(*ui_, ui_->TimeInizioOnda, ui_->TimeFineOnda);
  ConnectButtons();
  connect(ui_->CheckGiornoIntero, &QCheckBox::clicked, this, &TFormEffettoOnda::CheckGiornoInteroClick);

  const int count = PowerUnitOutputCount(dataModule);
  FillOutputList(*ui_->ComboOnda1, dataModule, count, false);
  // Only the second list has the pause entry. The same flag must go to OutputListItem and
  // OutputOfListItem for this list, or positions and outputs would no longer match.
  FillOutputList(*ui_->ComboOnda2, dataModule, count, true);
  FillOutputList(*ui_->ComboOnda3, dataModule, count, false);
  TMsBaseData* waves = FindItem(*dataModule.Ciabatta, "ProgrammiEffettoOnda");
  // The range tests stand first so that the field is read only from an existing row. With 6
  // outputs, a first output of 6 or more means there is nothing to show.
  if (row_ < 0 || row_ >= waves->GetDetectedDimensionX() || waves->GetVectorField(row_, WaveEffect::kOutput1) >= count)
    return;
  const auto field = [waves, this](int f) { return ItemInt(waves->GetVectorField(row_, f)); };
  window_->Show(field(WaveEffect::kStart) * 2, field(WaveEffect::kEnd) * 2, field(WaveEffect::kWeekDays));
  ui_->ComboOnda1->setCurrentIndex(OutputListItem(field(WaveEffect::kOutput1), count, false));
  ui_->ComboOnda2->setCurrentIndex(OutputListItem(field(WaveEffect::kOutput2), count, true));
  ui_->ComboOnda3->setCurrentIndex(OutputListItem(field(WaveEffect::kOutput3), count, false));
  SetPickerSeconds(*ui_->TimeOnda1, field(WaveEffect::kOnTime1));
  SetPickerSeconds(*ui_->TimeOnda2, field(WaveEffect::kOnTime2));
  SetPickerSeconds(*ui_->TimeOnda3, field(WaveEffect::kOnTime3));
}

TFormEffettoOnda::~TFormEffettoOnda() = default;

void TFormEffettoOnda::CheckGiornoInteroClick() { window_->WholeDayClicked(); }

int TFormEffettoOnda::StepTime(int step) const {
  const QTimeEdit* pickers[] = {ui_->TimeOnda1, ui_->TimeOnda2, ui_->TimeOnda3};
  // The remainder drops whole hours, which the picker does not display: 3725 seconds (1:02:05)
  // gives 125, so the result stays within 0 to 3599.
  return PickerSeconds(*pickers[step]) % 3600;
}

int TFormEffettoOnda::Validate() {
  // Position 0 and the -1 of an empty list both count as no output. The second step needs a time
  // even when it is a pause; the third step is optional and not checked.
  const bool valid = ui_->ComboOnda1->currentIndex() > 0 && StepTime(0) != 0 && StepTime(1) != 0 &&
                     window_->Start() != window_->End() && window_->Mask() != 0;
  return valid ? 0 : kTextInvalid;
}

// The first output goes last: it marks the row used.
void TFormEffettoOnda::Write() {
  TMsBaseData* waves = FindItem(*DataModule().Ciabatta, "ProgrammiEffettoOnda");
  if (row_ < 0 || row_ >= waves->GetDetectedDimensionX()) return;
  // Halved to undo the doubling in the constructor: 28800 is stored as 14400 and shown as 28800
  // again.
  waves->SetVectorField(row_, WaveEffect::kStart, window_->Start() / 2);
  waves->SetVectorField(row_, WaveEffect::kEnd, window_->End() / 2);
  waves->SetVectorField(row_, WaveEffect::kOnTime1, StepTime(0));
  waves->SetVectorField(row_, WaveEffect::kOutput2, OutputOfListItem(ui_->ComboOnda2->currentIndex(), true));
  waves->SetVectorField(row_, WaveEffect::kOnTime2, StepTime(1));
  waves->SetVectorField(row_, WaveEffect::kOutput3, OutputOfListItem(ui_->ComboOnda3->currentIndex(), false));
  waves->SetVectorField(row_, WaveEffect::kOnTime3, StepTime(2));
  waves->SetVectorField(row_, WaveEffect::kWeekDays, window_->Mask());
  waves->SetVectorField(row_, WaveEffect::kOutput1, OutputOfListItem(ui_->ComboOnda1->currentIndex(), false));
}
