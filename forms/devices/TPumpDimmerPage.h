// The pump-dimmer page (TabDimmerPompe, page id 1014): the pump dimmers with their pumps in a
// tree; a dimmer's page holds its name, the common manual level of its pumps and, one tab per
// program number, the programs of every pump dimmer in a read-only grid; a pump's page its name
// and its switch between manual and automatic with the manual percentage. Every change is written
// at once. The buttons beside the common level and under the grid have no action: the form keeps
// them disabled.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "forms/common/TDevicePage.h"

namespace Ui {
class TPumpDimmerPage;
}
class QPainter;
class QTreeWidgetItem;
class TMsBaseData;

class TPumpDimmerPage : public TDevicePage {
  Q_OBJECT

 public:
  static constexpr int kPageId = 1014;
  static constexpr uint8_t kNoProgram = 255;

  TPumpDimmerPage(TPageHost& host, TNauriDataModule& dataModule, QWidget* place);
  ~TPumpDimmerPage() override;

  Ui::TPumpDimmerPage& Form() { return *ui_; }

  // The tree anew with its top node selected and the device page shown.
  void ActionDimmerPompeExecute();
  void Open(int) override { ActionDimmerPompeExecute(); }
  bool IsOffered(int) const override;
  void TreeViewDimmerPompaChange(QTreeWidgetItem* node);
  // The page of the current pump dimmer or pump; for a dimmer the tab of `program` is shown
  // (kNoProgram or a program without records: the lowest program).
  void RefreshPumpDimmerPage(uint8_t program);
  // The manual action's state, caption and hint from the current pump's level; a dimmer without a
  // current pump is filled anew.
  void UpdatePumpManualAction();
  void TabDispositiviDimmerPompaShow() { RefreshPumpDimmerPage(kNoProgram); }
  void TabImpostazioniPompaShow() { RefreshPumpDimmerPage(kNoProgram); }
  void EditNomeDimmerPompaKeyPress();
  void EditNomePompaDKeyPress();
  // Switches the current pump between manual (MaxPercentage) and automatic in one write.
  void ActionDimmerPompeManualExecute();
  // Enter stores the percentage while the pump is manual.
  void EditManualePompaKeyDown(int key);
  // The records of the current tab's program into the grid's rows.
  void TabControlProgrammiPompeDChange();
  void StringGridDimmerPompeDrawCell(QPainter& painter, int col, int row, const QRect& rect, int state);
  // The program grid's sizes for a window scaled by w / b, room left for a vertical scroll bar.
  void ScaleProgramGrid(int w, int b);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetUpProgramGrid();
  void ConnectControls();
  // The pumps the tree lists for a DefinizioneDimmerPompe row.
  int ListedPumps(int dimmer);
  // The current pump's level, none without a current pump or beyond the dimmer's table.
  std::optional<int> CurrentLevel();
  void ShowManualControls(bool manual, int level);
  void ShowManualAction(bool manual);
  void RefreshDimmer(uint8_t program);
  void RefreshPump();
  void FillProgramTabs(uint8_t program);
  QString ProgramCellText(int record, int col);
  bool IsProgramReady(int record);

  std::unique_ptr<Ui::TPumpDimmerPage> ui_;
};
