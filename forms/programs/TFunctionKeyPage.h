// The function-key page (TabTastiFunzione): for each of the main unit's four function keys its
// name, its mode with the maximum time of the timed mode, and the power-unit outputs it switches,
// edited through the association dialog. Every change is written at once; the page keeps no copy.
#pragma once

#include <memory>

#include "forms/common/TDevicePage.h"

namespace Ui {
class TFunctionKeyPage;
}
class TMsBaseData;

class TFunctionKeyPage : public TDevicePage {
  Q_OBJECT

 public:
  TFunctionKeyPage(TPageHost& host, TNauriDataModule& dataModule, QWidget* place);
  ~TFunctionKeyPage() override;

  Ui::TFunctionKeyPage& Form() { return *ui_; }

  // The page on key 0.
  void ActionTastiFunzioneExecute();
  void Open(int) override { ActionTastiFunzioneExecute(); }
  bool IsOffered(int) const override;
  // The maximum time's format: hours with the format that holds up to 10 hours, minutes with the
  // older one; without function keys the picker keeps its own.
  void TabTastiFunzioneShow();
  // Shows the key of the current tab.
  void TabControlTastiFunzioneChange();
  void ComboAttivazioneChange();
  void TimeMaxDurationChange();
  void EditNomeFunzioneEnter();
  void EditNomeFunzioneKeyDown();
  // Enter stores the name and selects it.
  void EditNomeFunzioneKeyPress();
  // Leaving the edited name stores it.
  void EditNomeFunzioneExit();
  void ActionKeyInsertExecute();
  void ActionKeyModifyExecute();
  void ActionKeyDuplicateExecute();
  void ActionKeyDeleteExecute();
  // The UsciteShortCut row selected last, -1 none; whether the name edit holds a name not stored.
  int FunctionKeyRow() const { return functionKeyRow_; }
  bool FunctionKeyNameEdited() const { return functionKeyNameEdited_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool HasItem(const char* name) const;
  int CurrentKey() const;
  void ShowKey(int key);
  void ShowTime(bool timed, int seconds);
  void FillLinks(int key);
  void WriteKeyName();
  // The UsciteShortCut row of the current grid row, -1 when no association is listed or chosen.
  int CurrentLink() const;
  // Duplicate, Modify and Delete act on the association of the current line: enabled only with one.
  void ShowLinkActionStates();
  // The first free row; none: the table-full message and -1.
  int TakeFreeLink();
  bool RunDialog(int row);

  std::unique_ptr<Ui::TFunctionKeyPage> ui_;
  int functionKeyRow_ = -1;
  bool functionKeyNameEdited_ = false;
};
