// The dialog of one association of a function key with a power-unit output: the unit, its output
// and the state the key gives it. OK writes the output first and the key, which marks the row
// used, last.
#pragma once

#include <memory>

#include "forms/common/TProgramDialog.h"

namespace Ui {
class TFormTastiFunzione;
}

class TFormTastiFunzione : public TProgramDialog {
  Q_OBJECT

 public:
  // row of UsciteShortCut; key 0-3.
  TFormTastiFunzione(TNauriDataModule& dataModule, int row, int key, QWidget* owner = nullptr);
  ~TFormTastiFunzione() override;

  Ui::TFormTastiFunzione& Form() { return *ui_; }
  // The outputs of the chosen power unit.
  void ComboUPChange();

  const int FRow;
  const int FKey;

 protected:
  int Validate() override;
  void Write() override;

 private:
  std::unique_ptr<Ui::TFormTastiFunzione> ui_;
};
