// The power-unit page's commands on the main unit's black-out table: the black-out dialog of one
// output, and On and Off in the outputs grid's black-out column. The table stays sorted by the
// data module; each output's change reaches the main unit as one write of the table.
#include "data/TMsBaseData.h"
#include "datamodule/DelayedWrite.h"
#include "datamodule/ItemInt.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/layouts/MainUnitTables.h"
#include "forms/common/HourGlass.h"
#include "forms/common/TStringGrid.h"
#include "forms/common/UnitOutputs.h"
#include "forms/devices/TFormBlackOut.h"
#include "forms/devices/TPowerUnitPage.h"
#include "prompt/PromptService.h"
#include "ui_TPowerUnitPage.h"

using namespace qyl::devices;
using qyl::forms::LinkOutputByte;

namespace {

constexpr int kTextTableFull = 457;
constexpr int kTextBlackOutCaption = 451;
constexpr int kDefaultDuration = 3600;
constexpr int kDefaultWait = 1800;

}  // namespace

int TPowerUnitPage::FindBlackOutProgram(int output) {
  return DataModule().FindBlackOutProgram(DataModule().SelectedPowerUnit, output);
}

int TPowerUnitPage::FindFreeBlackOutRow() {
  TMsBaseData* programs = Item(DataModule().Master, "ProgrammiBlackOut");
  const int rows = programs->GetDetectedDimensionX();
  for (int row = 0; row < rows; ++row)
    if (ItemInt(programs->GetVectorField(row, BlackOutProgram::kWait)) == 0) return row;
  return -1;
}

// A program with the default times for an output that has none. False, with the table-full
// message, when no row is free.
bool TPowerUnitPage::AddBlackOutProgram(int output) {
  if (FindBlackOutProgram(output) >= 0) return true;
  const int row = FindFreeBlackOutRow();
  if (row < 0) {
    qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, Text(kTextTableFull), Text(kTextBlackOutCaption));
    return false;
  }
  TMsBaseData* programs = Item(DataModule().Master, "ProgrammiBlackOut");
  DelayedWrite once(*programs);
  programs->SetVectorField(row, BlackOutProgram::kOutput, LinkOutputByte(DataModule().SelectedPowerUnit, output));
  programs->SetVectorField(row, BlackOutProgram::kDuration, kDefaultDuration);
  programs->SetVectorField(row, BlackOutProgram::kWait, kDefaultWait);
  DataModule().SortBlackOutProgram(row);
  return true;
}

// Every program of the output, from the last row to the first.
void TPowerUnitPage::DeleteBlackOutPrograms(int output) {
  TMsBaseData* programs = Item(DataModule().Master, "ProgrammiBlackOut");
  const int unitOutput = LinkOutputByte(DataModule().SelectedPowerUnit, output);
  DelayedWrite once(*programs);
  for (int row = programs->GetDetectedDimensionX() - 1; row >= 0; --row)
    if (ItemInt(programs->GetVectorField(row, BlackOutProgram::kOutput)) == unitOutput)
      DataModule().DeleteBlackOutProgram(row);
}

void TPowerUnitPage::ActionBlackOutModifyExecute() {
  TStringGrid& grid = *ui_->StringGridUscite;
  TMsBaseData* programs = Item(DataModule().Master, "ProgrammiBlackOut");
  if (UnitIsValid() && grid.Col() == ocBlackOut && programs->GetDefined()) {
    const int output = grid.Selection().Top - 1;
    const int found = FindBlackOutProgram(output);
    TFormBlackOut dialog(DataModule(), this);
    if (found >= 0) {
      dialog.ShowProgram(ItemInt(programs->GetVectorField(found, BlackOutProgram::kDuration)),
                         ItemInt(programs->GetVectorField(found, BlackOutProgram::kWait)));
    }
    if (qyl::Prompt().RunDialog(dialog) == QDialog::Accepted) {
      qyl::forms::HourGlass hourGlass;
      DelayedWrite once(*programs);
      const int row = found >= 0 || !dialog.ModeYes() ? found : FindFreeBlackOutRow();
      if (!dialog.ModeYes()) {
        DataModule().DeleteBlackOutProgram(found);
      } else if (row < 0) {
        qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, Text(kTextTableFull), Text(kTextBlackOutCaption));
      } else {
        programs->SetVectorField(row, BlackOutProgram::kDuration, dialog.Duration());
        programs->SetVectorField(row, BlackOutProgram::kWait, dialog.Wait());
        programs->SetVectorField(row, BlackOutProgram::kOutput, LinkOutputByte(DataModule().SelectedPowerUnit, output));
        DataModule().SortBlackOutProgram(row);
      }
    }
  }
  grid.viewport()->update();
}
