// The power-unit page (TabPowerUnit, page id 1002): the power units with their outputs in a tree;
// a unit's page holds its name, the outputs grid with the manual, summer-function and black-out
// commands and its wave and tide effects; an output's page its name and hour programs. Every
// command writes the elements it changes at once.
#pragma once

#include <memory>

#include "forms/common/TDevicePage.h"
#include "forms/devices/OutputGrid.h"

namespace Ui {
class TPowerUnitPage;
}
class QMenu;
class QPainter;
class QTreeWidgetItem;
class TMsBaseData;

class TPowerUnitPage : public TDevicePage {
  Q_OBJECT

 public:
  static constexpr int kPageId = 1002;

  TPowerUnitPage(TPageHost& host, TNauriDataModule& dataModule, QWidget* place);
  ~TPowerUnitPage() override;

  Ui::TPowerUnitPage& Form() { return *ui_; }

  // The tree anew with its top node selected, the unit page shown and the page button pressed.
  void ActionPotenzaExecute();
  void Open(int) override { ActionPotenzaExecute(); }
  bool IsOffered(int) const override;
  void TreeViewUPChange(QTreeWidgetItem* node);
  // The unit page of the current power unit, showing the wave and tide tabs given (-1 or out of
  // range: the first).
  void RefreshPowerUnitPage(int waveTab, int tideTab);
  void EditNomePUKeyPress();
  void EditNomeOutKeyPress();
  void TabControlOndaChange();
  void TabControlMareaChange();
  // The column titles of the grids.
  void ApplyLanguage();

  // Outputs grid.
  void StringGridUsciteDrawCell(QPainter& painter, int col, int row, const QRect& rect, int state);
  bool StringGridUsciteSelectCell(int col, int row) const;
  void StringGridUsciteDblClick(int col, int row);
  void StringGridUsciteMouseDown(int col, int row);
  // Enter opens the pop-up menu; with Shift a range grows only up and down. True when the key
  // was taken.
  bool StringGridUsciteKeyDown(int key, Qt::KeyboardModifiers modifiers);
  void PopupMenuUscitePopup();
  void ActionOutOnExecute();
  void ActionOutOffExecute();
  void ActionOutRestoreExecute();
  // The black-out dialog of the output of the selection's top row; its answer is stored in the
  // main unit's black-out table.
  void ActionBlackOutModifyExecute();

  // Hour programs of the current output; the grid line of ProgrammiOrari row selectRow becomes
  // current (-1: none).
  void RefreshHourPrograms(int selectRow);
  void ActionTimerInsertExecute();
  void ActionTimerModifyExecute();
  void ActionTimerDeleteExecute();
  void ActionTimerDuplicateExecute();
  void StringGridTimerDblClick();
  bool StringGridTimerKeyPress(int key);

  // Wave and tide effects.
  void ActionOndaInsertExecute();
  void ActionOndaModifyExecute();
  void ActionOndaDeleteExecute();
  void ActionMareaInsertExecute();
  void ActionMareaModifyExecute();
  void ActionMareaDeleteExecute();

  // The numeric edits of the hidden panel and entering the name edit do nothing.
  void EditNUsciteDataChange() {}
  void NumericEditExReleDataChange() {}
  void EditNomePUEnter() {}

  QMenu* PopupMenuUscite;
  QMenu* PopupMenuTimer;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetUpOutputsGrid();
  void ConnectControls();
  void ConnectTimerControls();
  void ConnectEffectActions();
  bool UnitIsValid();
  int UnitOutputCount();
  QString OutputName(int index);
  QString OutputLabel(int output);

  int BitTableByte(qyl::devices::BitTable table, int output);
  bool ChangeBit(qyl::devices::BitTable table, int output, bool set);
  qyl::devices::OutputBits BitsOf(int output);
  void RunOutputCommand(qyl::devices::OutputCommand command);
  // The main unit's black-out table: an output's program of the current unit, a program added
  // for the On command, every program of the output deleted for Off, the first free row.
  int FindBlackOutProgram(int output);
  bool AddBlackOutProgram(int output);
  void DeleteBlackOutPrograms(int output);
  int FindFreeBlackOutRow();

  int FindFreeTimerRow();
  int CurrentTimerRow();
  // Insert needs a free row; Modify and Delete a program on the current line, Duplicate both.
  void ShowTimerActionStates();
  bool RunTimerDialog(int row);
  void ShowTimerTableFull();

  int FindFreeEffectRow(bool wave);
  bool RunEffectDialog(bool wave, int row);
  bool ConfirmEffectDelete(bool wave);
  void InsertEffect(bool wave);

  std::unique_ptr<Ui::TPowerUnitPage> ui_;
};
