// The XY programs page (TabProgrammiXY): the programs in use in a list, the selected one in an
// editor (validity window, maximum activation time, conditions V1 and V2 on sensors, actions A1 to
// A3 on outputs or dosing pumps). Inserting and deleting write at once; the editor's changes stay
// yellow on the page until the program is stored. A program's lock lives in the data module.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "forms/common/TDevicePage.h"

namespace Ui {
class TXYProgramsPage;
}
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimeEdit;
class TMsBaseData;
class TNumericEditEx;

class TXYProgramsPage : public TDevicePage {
  Q_OBJECT

 public:
  static constexpr int kPageId = 1009;

  TXYProgramsPage(TPageHost& host, TNauriDataModule& dataModule, QWidget* place);
  ~TXYProgramsPage() override;

  Ui::TXYProgramsPage& Form() { return *ui_; }

  void ActionProgrammiXYExecute();
  void Open(int) override { ActionProgrammiXYExecute(); }
  bool IsOffered(int) const override;
  void TabProgrammiXYShow();
  void ListBoxProgrammiXYClick();
  // The status refresh after a program was locked: the page filled again on the same program, or,
  // while the editor holds edits not stored, only the lock pictures and the lock button.
  void RefreshLockStates();
  void ActionProgramMultipleInsertExecute();
  void ActionProgramMultipleDeleteExecute();
  void ActionProgramMultipleSaveExecute();
  void ActionProgramMultipleLockUnlockExecute();
  void CheckGiornoInteroXYClick();
  void CheckMaxTempoClick();
  // The change handlers of the editor's edits, combo boxes and pickers: the control turns yellow.
  void MarkChanged(QWidget* control);
  void ResetXYEditorColours();
  bool DeleteXYProgram(int slot);
  // True while the editor holds a change not stored.
  bool HasEditorChanges() const { return editorChanged_; }

  // Conditions (group 0 is V1, 1 is V2) and actions (0 to 2 are A1 to A3).
  void ComboBoxV1Change(int group);
  void CheckRifV1Click(QRadioButton* sender);
  void ButtonCurvaV1Click(int group);
  void EditIsteresiV1Exit(int group);
  void ComboBoxA1Change(int group);
  void StoreXYCondition(int group, int& row);
  void StoreXYAction(int group, int& outputRow, int& dosingRow);

 private:
  struct ConditionGroup {
    QGroupBox* box;
    QComboBox* sensor;
    QComboBox* comparison;
    QRadioButton* reference;
    QRadioButton* curve;
    TNumericEditEx* referenceEdit;
    QLabel* referenceUnit;
    QPushButton* curveButton;
    QLabel* equal;
    QComboBox* levels;
    QLabel* hysteresisLabel;
    TNumericEditEx* hysteresis;
    QLabel* hysteresisUnit;
  };
  struct ActionGroup {
    QGroupBox* box;
    QComboBox* device;
    QComboBox* output;
    QComboBox* level;
    TNumericEditEx* dose;
    QLabel* every;
    QTimeEdit* interval;
  };

  void ConnectControls();
  void ConnectGroups();
  int SlotCount() const;
  int SlotCode(int slot) const;
  bool HasValidityWindow() const;
  // The list row and the slot of the selected program, -1 none.
  int SelectedRow() const;
  int SelectedSlot() const;
  void SelectSlot(int slot);
  void ShowLockState(int slot);
  void ShowListLocks();
  void ShowWindowAndMaxTime(int slot);
  bool CheckStore(int slot);
  void WriteProgram(int slot);

  // Conditions and actions.
  void FillDeviceLists();
  void ShowConditionsAndActions(int slot);
  void ShowCondition(int group, bool analog);
  void ShowHysteresisForm(int group, bool minimumTime, int raw);
  void FillActionElements(int group, int device, bool pumpModule);
  bool HasSensor(int group) const;
  bool UsesCurve(int group) const;
  int ActionDevice(int group) const;  // the row of the action's unit or module, -1 none
  bool IsPumpModuleAction(int group) const;
  void CountActions(int& outputs, int& dosings) const;
  bool IsCurveRow(int row) const;
  bool IsFreeCurve(int row) const;
  int FreeCurveCount() const;
  int FindFreeCurve() const;
  // The curve rows the curve buttons hold, each once.
  std::vector<int> HeldCurves() const;
  void FreeHeldCurves();
  bool WriteCurve(int group, int& row);
  double ToUser(double device) const;
  double ToDevice(double user) const;
  std::vector<double>& CurveBuffer(int group);

  std::unique_ptr<Ui::TXYProgramsPage> ui_;
  std::array<ConditionGroup, 2> conditions_;
  std::array<ActionGroup, 3> actions_;
  bool editorChanged_ = false;
};
