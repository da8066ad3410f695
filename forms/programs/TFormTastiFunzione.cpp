/*
 * Edits one row of the table that links function keys to outputs. The constructor lists the units
 * and, for a row in use, unpacks its two bytes into unit, output and state; a free row starts at
 * the first unit. Choosing a unit refills the outputs, and Write packs the three choices back into
 * the two bytes.
 */
#include "forms/programs/TFormTastiFunzione.h"

#include <algorithm>

#include "data/TMsBaseData.h"
#include "datamodule/ItemCatalogue.h"
#include "datamodule/ItemInt.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/layouts/MainUnitTables.h"
#include "forms/common/UnitOutputs.h"
#include "forms/programs/FunctionKeys.h"
#include "ui_TFormTastiFunzione.h"

using namespace qyl::programs;

namespace {

constexpr int kCaption = 283;
constexpr int kTextOff = 290;
constexpr int kTextOn = 291;
constexpr int kTextInvalid = 292;
// A unit-output byte names 16 outputs of a unit.
constexpr int kNamedOutputs = 16;
// The unit is in the upper four bits and the output in the lower four: unit 3 with output 5 is 3 *
// 16 + 5 = 53, and 53 >> 4 gives 3, 53 & 15 gives 5.
constexpr int kUnitShift = 4;
constexpr int kOutputBits = 15;

const qyl::forms::TLanguageRow kTexts[] = {{"LabelDefPresa", 693}, {"LabelUP", 285},  {"LabelPresa", 359},
                                           {"LabelStatoPresa", 289}, {"ButtonOk", 183}, {"ButtonAnnulla", 184}};

}  // namespace

TFormTastiFunzione::TFormTastiFunzione(TNauriDataModule& dataModule, int row, int key, QWidget* owner)
    : TProgramDialog(dataModule, owner), FRow(row), FKey(key), ui_(std::make_unique<Ui::TFormTastiFunzione>()) {
  ui_->setupUi(this);
  SetTexts(kCaption, kTexts);
  PaintPanel(ui_->PanelTasto);
  ui_->ComboLivello->addItems({Text(kTextOff), Text(kTextOn)});
  ui_->ComboLivello->setCurrentIndex(0);
  ConnectButtons();
  connect(ui_->ComboUP, &QComboBox::activated, this, &TFormTastiFunzione::ComboUPChange);

  qyl::forms::FillLinkableUnits(*ui_->ComboUP, dataModule);
  // Without a unit there is nothing to link, so OK is disabled along with the lists.
  if (ui_->ComboUP->count() == 0) {
    for (QWidget* control : {static_cast<QWidget*>(ui_->ComboUscita), static_cast<QWidget*>(ui_->ComboUP),
                             static_cast<QWidget*>(ui_->ComboLivello), static_cast<QWidget*>(ui_->ButtonOk)})
      control->setEnabled(false);
    return;
  }
  ui_->ComboUP->setCurrentIndex(0);
  TMsBaseData* links = FindItem(*dataModule.Master, "UsciteShortCut");
  // A row is in use when its key is one of the function keys. The range test comes first, so that
  // a row outside the table is not read.
  const bool set = FRow >= 0 && FRow < links->GetDetectedDimensionX() && LinkedKey(*links, FRow) < kFunctionKeys;
  if (!set) {
    ComboUPChange();
    return;
  }
  const int programByte = ItemInt(links->GetVectorField(FRow, FunctionKeyOutput::kKey));
  const int outputByte = ItemInt(links->GetVectorField(FRow, FunctionKeyOutput::kOutput));
  // A unit that is no longer listed falls back to the first one.
  ui_->ComboUP->setCurrentIndex(std::max(ui_->ComboUP->findData(outputByte >> kUnitShift), 0));
  // Must come before the output is selected, since it clears and refills that list.
  ComboUPChange();
  ui_->ComboUscita->setCurrentIndex(outputByte & kOutputBits);
  ui_->ComboLivello->setCurrentIndex((programByte & kKeyLinkOn) ? 1 : 0);
}

TFormTastiFunzione::~TFormTastiFunzione() = default;

void TFormTastiFunzione::ComboUPChange() {
  ui_->ComboUscita->clear();
  if (ui_->ComboUP->currentIndex() < 0) return;
  qyl::forms::FillUnitOutputs(*ui_->ComboUscita, DataModule(), ui_->ComboUP->currentData().toInt(), kNamedOutputs);
}

int TFormTastiFunzione::Validate() {
  return ui_->ComboUP->currentIndex() >= 0 && ui_->ComboUscita->currentIndex() >= 0 ? 0 : kTextInvalid;
}

// The key goes last: it marks the row used.
void TFormTastiFunzione::Write() {
  TMsBaseData* links = FindItem(*DataModule().Master, "UsciteShortCut");
  // A row or key out of range writes nothing at all, not even the output.
  if (FRow < 0 || FRow >= links->GetDetectedDimensionX() || FKey < 0 || FKey >= kFunctionKeys) return;
  links->SetVectorField(
      FRow, FunctionKeyOutput::kOutput,
      qyl::forms::LinkOutputByte(ui_->ComboUP->currentData().toInt(), ui_->ComboUscita->currentIndex()));
  links->SetVectorField(FRow, FunctionKeyOutput::kKey,
                        KeyLinkProgramByte(FKey, ui_->ComboLivello->currentIndex() == 1));
}
