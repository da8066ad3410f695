// The dosing-pump page (TabPompe, page id 1007): the pump modules with their pumps in a tree; a
// module's page holds its name, a pump's page its name, the manual dose, the enable toggle, the
// calibration and the pump's dosing programs. Every change is written at once.
#pragma once

#include <memory>

#include "forms/common/TDevicePage.h"

namespace Ui {
class TDosingPumpPage;
}
class QMenu;
class QTreeWidgetItem;
class TMsBaseData;

class TDosingPumpPage : public TDevicePage {
  Q_OBJECT

 public:
  static constexpr int kPageId = 1007;

  TDosingPumpPage(TPageHost& host, TNauriDataModule& dataModule, QWidget* place);
  ~TDosingPumpPage() override;

  Ui::TDosingPumpPage& Form() { return *ui_; }

  // The tree anew with its top node selected, the module page shown and the page button pressed.
  void ActionPompeExecute();
  void Open(int) override { ActionPompeExecute(); }
  bool IsOffered(int) const override;
  void TreeViewPompeChange(QTreeWidgetItem* node);
  void EditNomePompaKeyPress();
  void EditNomeOutPompaKeyPress();
  // The pump page of the current pump; the grid line of ProgrammiPompe row currentRow becomes
  // current (-1: none).
  void FillPumpPage(int currentRow);
  void ShowPumpEnableState();
  void ButtonEseguiManualeClick();
  void ActionPumpEnableExecute();
  void ActionPumpCalibrationExecute();

  // Dosing programs.
  void ActionPumpInsertExecute();
  void ActionPumpModifyExecute();
  void ActionPumpDeleteExecute();
  void ActionPumpDuplicateExecute();
  void StringGridPompeDblClick();
  // Enter opens the pop-up menu; true when the key was taken.
  bool StringGridPompeKeyPress(int key);

  // The hidden pump-count edit does nothing.
  void EditUscitePompaDataChange() {}

  QMenu* PopupMenuPompe;
  // The ProgrammiPompe row of the current grid line, -1 none.
  int PumpProgramRow() const { return pumpProgramRow_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetUpProgramGrid();
  void ConnectControls();
  int PumpCount();
  // The pump's elements lie within what its module reported.
  bool PumpHasValues(int pump);
  QString PumpName(int pump);
  void FillProgramRow(int line, int row);
  int FindFreeProgram();
  int CurrentProgramRow();
  bool RunProgramDialog(int row);
  void ShowTableFull();
  void FreeProgram(int row);

  std::unique_ptr<Ui::TDosingPumpPage> ui_;
  int pumpProgramRow_ = -1;
};
