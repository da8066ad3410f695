/*
 * Lets the user edit one row of UsciteProgrammiSensori through four combos, where the power unit
 * picked in ComboUP decides which outputs ComboUscita lists. The constructor fills the combos and
 * then loads the row if a program already uses it; otherwise the first choices stand. Validate and
 * Write, overrides of TProgramDialog, take the user's choices straight from the combos: Validate
 * wants a unit and an output, and Write packs the choices into the two bytes that the constructor
 * unpacks.
 */
#include "forms/devices/TFormSensoreA.h"

#include <algorithm>

#include "data/TMsBaseData.h"
#include "datamodule/ItemCatalogue.h"
#include "datamodule/ItemInt.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/layouts/SensorTables.h"
#include "forms/common/UnitOutputs.h"
#include "forms/devices/OutputGrid.h"
#include "forms/devices/SensorOutputLinks.h"
#include "ui_TFormSensoreA.h"

using namespace qyl::devices;
using namespace qyl::forms;

namespace {

constexpr int kCaption = 283;
constexpr int kTextBelow = 287;
constexpr int kTextAbove = 288;
constexpr int kTextOff = 290;
constexpr int kTextOn = 291;
constexpr int kTextInvalid = 292;

const qyl::forms::TLanguageRow kTexts[] = {{"LabelDefPresa", 284},   {"LabelUP", 285},         {"LabelPresa", 359},
                                           {"LabelAttivazione", 286}, {"LabelStatoPresa", 289}, {"ButtonOk", 183},
                                           {"ButtonAnnulla", 184}};

}  // namespace

TFormSensoreA::TFormSensoreA(TNauriDataModule& dataModule, int row, int program, QWidget* owner)
    : TProgramDialog(dataModule, owner), FRow(row), FProgram(program), ui_(std::make_unique<Ui::TFormSensoreA>()) {
  ui_->setupUi(this);
  SetTexts(kCaption, kTexts);
  PaintPanel(ui_->PanelOnda);
  ui_->ComboAttivazione->addItems({Text(kTextBelow), Text(kTextAbove)});
  ui_->ComboLivello->addItems({Text(kTextOff), Text(kTextOn)});
  ui_->ComboAttivazione->setCurrentIndex(0);
  ui_->ComboLivello->setCurrentIndex(0);
  const bool digital = dataModule.IsDigitalSensorSelected();
  ui_->ComboAttivazione->setVisible(!digital);
  ui_->LabelAttivazione->setVisible(!digital);
  ConnectButtons();
  connect(ui_->ComboUP, &QComboBox::activated, this, &TFormSensoreA::ComboUPChange);

  FillLinkableUnits(*ui_->ComboUP, dataModule);
  // Without a linkable unit ComboUP stays at index -1, so OK is disabled and Validate would refuse
  // as well.
  if (ui_->ComboUP->count() == 0) {
    for (QWidget* control : {static_cast<QWidget*>(ui_->ComboUscita), static_cast<QWidget*>(ui_->ComboLivello),
                             static_cast<QWidget*>(ui_->ComboAttivazione), static_cast<QWidget*>(ui_->ButtonOk)})
      control->setEnabled(false);
    return;
  }
  ui_->ComboUP->setCurrentIndex(0);
  TMsBaseData* links = FindItem(*dataModule.Master, "UsciteProgrammiSensori");
  const int programCount = FindItem(*dataModule.Master, "ProgrammiUscite")->GetDetectedDimensionX();
  // A row counts as used when its masked program number is an existing program: with 10 programs,
  // 9 is used, while 10 or more means free.
  const bool used = FRow >= 0 && FRow < links->GetDetectedDimensionX() &&
                    (ItemInt(links->GetVectorField(FRow, SensorProgramOutput::kProgram)) &
                     SensorProgramOutput::kProgramMask) < programCount;
  if (!used) {
    ComboUPChange();
    return;
  }
  const int programByte = ItemInt(links->GetVectorField(FRow, SensorProgramOutput::kProgram));
  const int outputByte = ItemInt(links->GetVectorField(FRow, SensorProgramOutput::kOutput));
  // The output byte holds the unit in its high four bits and the output in the low four: 35 gives
  // unit 2 and output 3. findData returns -1 for a unit that is not listed, and max then picks the
  // first.
  ui_->ComboUP->setCurrentIndex(std::max(ui_->ComboUP->findData(outputByte >> 4), 0));
  // ComboUscita must be refilled for this unit before the stored output can be selected in it;
  // setCurrentIndex does not emit activated, so the call is made here.
  ComboUPChange();
  ui_->ComboUscita->setCurrentIndex(outputByte & 15);
  ui_->ComboLivello->setCurrentIndex((programByte & SensorProgramOutput::kOnFlag) ? 1 : 0);
  ui_->ComboAttivazione->setCurrentIndex((programByte & SensorProgramOutput::kAboveFlag) ? 1 : 0);
}

TFormSensoreA::~TFormSensoreA() = default;

void TFormSensoreA::ComboUPChange() {
  ui_->ComboUscita->clear();
  if (ui_->ComboUP->currentIndex() < 0) return;
  FillUnitOutputs(*ui_->ComboUscita, DataModule(), ui_->ComboUP->currentData().toInt(), kMaxOutputs);
}

int TFormSensoreA::Validate() {
  return ui_->ComboUP->currentIndex() >= 0 && ui_->ComboUscita->currentIndex() >= 0 ? 0 : kTextInvalid;
}

// The program goes last: it marks the row used.
void TFormSensoreA::Write() {
  TMsBaseData* links = FindItem(*DataModule().Master, "UsciteProgrammiSensori");
  // A row out of range or a program that ProgramTakesOutputs refuses ends here with nothing
  // written.
  if (FRow < 0 || FRow >= links->GetDetectedDimensionX() || !ProgramTakesOutputs(FProgram)) return;
  const int unit = ui_->ComboUP->currentData().toInt();
  links->SetVectorField(FRow, SensorProgramOutput::kOutput, LinkOutputByte(unit, ui_->ComboUscita->currentIndex()));
  links->SetVectorField(FRow, SensorProgramOutput::kProgram,
                        LinkProgramByte(FProgram, ui_->ComboLivello->currentIndex() == 1,
                                        ui_->ComboAttivazione->currentIndex() == 1,
                                        DataModule().IsDigitalSensorSelected()));
}
