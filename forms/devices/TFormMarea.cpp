/*
 * Edits the two outputs of one tide row. The constructor fills both lists and selects the stored
 * outputs if the row exists and its even-cycle output is below the output count. Write turns the
 * list positions back into outputs, using the same list layout.
 */
#include "forms/devices/TFormMarea.h"

#include "data/TMsBaseData.h"
#include "datamodule/ItemCatalogue.h"
#include "datamodule/ItemInt.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/layouts/PowerUnitTables.h"
#include "forms/devices/OutputLists.h"
#include "ui_TFormMarea.h"

using namespace qyl::devices;

namespace {

constexpr int kTextInvalid = 237;

const qyl::forms::TLanguageRow kTexts[] = {{"LabelUsciteMarea", 236}, {"ButtonOk", 183}, {"ButtonAnnulla", 184}};

}  // namespace

TFormMarea::TFormMarea(TNauriDataModule& dataModule, int row, QWidget* owner)
    : TProgramDialog(dataModule, owner), ui_(std::make_unique<Ui::TFormMarea>()), row_(row) {
  ui_->setupUi(this);
  SetTexts(235, kTexts);
  PaintPanel(ui_->PanelMarea);
  ConnectButtons();
  const int count = PowerUnitOutputCount(dataModule);
  FillOutputList(*ui_->ComboMarea1, dataModule, count, false);
  FillOutputList(*ui_->ComboMarea2, dataModule, count, false);
  TMsBaseData* tides = FindItem(*dataModule.Ciabatta, "UsciteEffettoMarea");
  // Short-circuit order matters: the field is read only once the row is known to exist.
  if (row_ < 0 || row_ >= tides->GetDetectedDimensionX() ||
      tides->GetVectorField(row_, TideEffect::kEvenCycles) >= count)
    return;
  ui_->ComboMarea1->setCurrentIndex(
      OutputListItem(ItemInt(tides->GetVectorField(row_, TideEffect::kEvenCycles)), count, false));
  ui_->ComboMarea2->setCurrentIndex(
      OutputListItem(ItemInt(tides->GetVectorField(row_, TideEffect::kOddCycles)), count, false));
}

TFormMarea::~TFormMarea() = default;

int TFormMarea::Validate() {
  // Refused only when neither list has a choice; positions 0 and -1 both mean none. Positions 0
  // and 3 pass, 0 and 0 do not.
  return ui_->ComboMarea1->currentIndex() <= 0 && ui_->ComboMarea2->currentIndex() <= 0 ? kTextInvalid : 0;
}

// The even-cycle output goes last: it marks the row used.
void TFormMarea::Write() {
  TMsBaseData* tides = FindItem(*DataModule().Ciabatta, "UsciteEffettoMarea");
  if (row_ < 0 || row_ >= tides->GetDetectedDimensionX()) return;
  // The false flag must equal the one given to FillOutputList, since it decides which output a
  // position stands for.
  tides->SetVectorField(row_, TideEffect::kOddCycles, OutputOfListItem(ui_->ComboMarea2->currentIndex(), false));
  tides->SetVectorField(row_, TideEffect::kEvenCycles, OutputOfListItem(ui_->ComboMarea1->currentIndex(), false));
}
