// The wave and tide effects of the power-unit page: insert, modify and delete.
#include "data/TMsBaseData.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/layouts/PowerUnitTables.h"
#include "forms/common/RowTabs.h"
#include "forms/devices/OutputLists.h"
#include "forms/devices/PowerUnitFields.h"
#include "forms/devices/TFormEffettoOnda.h"
#include "forms/devices/TFormMarea.h"
#include "forms/devices/TPowerUnitPage.h"
#include "prompt/PromptService.h"
#include "ui_TPowerUnitPage.h"

using namespace qyl::devices;
using qyl::forms::TabRow;

namespace {

// The message ids for one kind of effect, kept together so that the wave and tide paths can share
// their code.
struct EffectTexts {
  int tableFull;
  int tableFullCaption;
  int confirmDelete;
  int confirmDeleteCaption;
};
constexpr EffectTexts kWaveTexts{270, 269, 272, 271};
constexpr EffectTexts kTideTexts{274, 273, 276, 275};

}  // namespace

void TPowerUnitPage::ConnectEffectActions() {
  connect(ui_->ActionOndaInsert, &QAction::triggered, this, &TPowerUnitPage::ActionOndaInsertExecute);
  connect(ui_->ActionOndaModify, &QAction::triggered, this, &TPowerUnitPage::ActionOndaModifyExecute);
  connect(ui_->ActionOndaDelete, &QAction::triggered, this, &TPowerUnitPage::ActionOndaDeleteExecute);
  connect(ui_->ActionMareaInsert, &QAction::triggered, this, &TPowerUnitPage::ActionMareaInsertExecute);
  connect(ui_->ActionMareaModify, &QAction::triggered, this, &TPowerUnitPage::ActionMareaModifyExecute);
  connect(ui_->ActionMareaDelete, &QAction::triggered, this, &TPowerUnitPage::ActionMareaDeleteExecute);
}

// A wave row is free when its first output is above the unit's output count; a tide row when both
// of its outputs are.
int TPowerUnitPage::FindFreeEffectRow(bool wave) {
  TMsBaseData* item = Item(DataModule().Ciabatta, wave ? "ProgrammiEffettoOnda" : "UsciteEffettoMarea");
  const int count = PowerUnitOutputCount(DataModule());
  const int rows = item->GetDetectedDimensionX();
  for (int row = 0; row < rows; ++row) {
    const bool free = wave ? item->GetVectorField(row, WaveEffect::kOutput1) > count
                           : item->GetVectorField(row, TideEffect::kEvenCycles) > count &&
                                 item->GetVectorField(row, TideEffect::kOddCycles) > count;
    if (free) return row;
  }
  // Also the result for a table without rows; InsertEffect answers it with the table-full message.
  return -1;
}

// The dialog works on the given table row itself; the page writes nothing after it closes. The
// callers ignore the result and refresh in either case.
bool TPowerUnitPage::RunEffectDialog(bool wave, int row) {
  if (wave) {
    TFormEffettoOnda dialog(DataModule(), row, this);
    return qyl::Prompt().RunDialog(dialog) == QDialog::Accepted;
  }
  TFormMarea dialog(DataModule(), row, this);
  return qyl::Prompt().RunDialog(dialog) == QDialog::Accepted;
}

bool TPowerUnitPage::ConfirmEffectDelete(bool wave) {
  const EffectTexts& texts = wave ? kWaveTexts : kTideTexts;
  return qyl::Prompt().Ask(qyl::PromptIcon::Question, Text(texts.confirmDelete), Text(texts.confirmDeleteCaption),
                           qyl::pbYes | qyl::pbNo) == qyl::pbYes;
}

// The free row is found before the dialog opens, and the same row number is used afterwards to
// find the new tab.
void TPowerUnitPage::InsertEffect(bool wave) {
  const int row = FindFreeEffectRow(wave);
  if (row < 0) {
    const EffectTexts& texts = wave ? kWaveTexts : kTideTexts;
    qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, Text(texts.tableFull), Text(texts.tableFullCaption));
    return;
  }
  RunEffectDialog(wave, row);
  QTabBar& tabs = wave ? *ui_->TabControlOnda : *ui_->TabControlMarea;
  // The index of the other effect's tab bar is passed on, so that its current tab survives the
  // rebuilding of both bars.
  if (wave)
    RefreshPowerUnitPage(-1, ui_->TabControlMarea->currentIndex());
  else
    RefreshPowerUnitPage(ui_->TabControlOnda->currentIndex(), -1);
  // The new tab need not be the last one: with rows 0 and 2 in use, an effect put in row 1 gets
  // the middle tab. After a cancelled dialog the row may have no tab, and the first tab then stays
  // current.
  const int shown = qyl::forms::FindRowTab(tabs, row);
  if (shown < 0) return;
  tabs.setCurrentIndex(shown);
  // If the tab was already current, setCurrentIndex sent no signal, so the labels are filled
  // directly.
  wave ? TabControlOndaChange() : TabControlMareaChange();
}

void TPowerUnitPage::ActionOndaInsertExecute() { InsertEffect(true); }

void TPowerUnitPage::ActionMareaInsertExecute() { InsertEffect(false); }

void TPowerUnitPage::ActionOndaModifyExecute() {
  // The tab's stored row is needed here, because unused rows make tab indexes and table rows
  // differ.
  const int row = TabRow(*ui_->TabControlOnda, ui_->TabControlOnda->currentIndex());
  if (row < 0) return;
  RunEffectDialog(true, row);
  // Both indexes are read before the call, since the refresh clears the tab bars. An edited effect
  // keeps its row and so its place among the tabs.
  RefreshPowerUnitPage(ui_->TabControlOnda->currentIndex(), ui_->TabControlMarea->currentIndex());
}

void TPowerUnitPage::ActionMareaModifyExecute() {
  const int row = TabRow(*ui_->TabControlMarea, ui_->TabControlMarea->currentIndex());
  if (row < 0) return;
  RunEffectDialog(false, row);
  RefreshPowerUnitPage(ui_->TabControlOnda->currentIndex(), ui_->TabControlMarea->currentIndex());
}

void TPowerUnitPage::ActionOndaDeleteExecute() {
  if (!ConfirmEffectDelete(true)) return;
  QTabBar& tabs = *ui_->TabControlOnda;
  TMsBaseData* waves = Item(DataModule().Ciabatta, "ProgrammiEffettoOnda");
  const int row = TabRow(tabs, tabs.currentIndex());
  // Checked before writing: without a current tab there is no row, and the table may hold fewer
  // rows than when the tabs were made.
  if (row < 0 || row >= waves->GetDetectedDimensionX()) return;
  // Deleting only overwrites the first output, the field that decides whether the row gets a tab.
  // The other fields keep their old values, and no rows move up.
  waves->SetVectorField(row, WaveEffect::kOutput1, kNoOutput);
  tabs.removeTab(tabs.currentIndex());
  RefreshPowerUnitPage(-1, ui_->TabControlMarea->currentIndex());
}

void TPowerUnitPage::ActionMareaDeleteExecute() {
  if (!ConfirmEffectDelete(false)) return;
  QTabBar& tabs = *ui_->TabControlMarea;
  TMsBaseData* tides = Item(DataModule().Ciabatta, "UsciteEffettoMarea");
  const int row = TabRow(tabs, tabs.currentIndex());
  if (row < 0 || row >= tides->GetDetectedDimensionX()) return;
  // Both outputs are overwritten because FindFreeEffectRow tests both before it reuses a tide row.
  tides->SetVectorField(row, TideEffect::kEvenCycles, kNoOutput);
  tides->SetVectorField(row, TideEffect::kOddCycles, kNoOutput);
  tabs.removeTab(tabs.currentIndex());
  RefreshPowerUnitPage(ui_->TabControlOnda->currentIndex(), -1);
}
