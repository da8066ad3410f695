// The dialog of one output link of a sensor program: the power unit and its output, the side of
// the reference the output acts on (analog sensors only) and the state it is switched to. OK
// writes the link's output first and its program, which marks the row used, last.
#pragma once

#include <memory>

#include "forms/common/TProgramDialog.h"

namespace Ui {
class TFormSensoreA;
}

class TFormSensoreA : public TProgramDialog {
  Q_OBJECT

 public:
  // row of UsciteProgrammiSensori; program the ProgrammiUscite row it belongs to.
  TFormSensoreA(TNauriDataModule& dataModule, int row, int program, QWidget* owner = nullptr);
  ~TFormSensoreA() override;

  Ui::TFormSensoreA& Form() { return *ui_; }
  // The outputs of the chosen power unit.
  void ComboUPChange();

  const int FRow;
  const int FProgram;

 protected:
  int Validate() override;
  void Write() override;

 private:
  std::unique_ptr<Ui::TFormSensoreA> ui_;
};
