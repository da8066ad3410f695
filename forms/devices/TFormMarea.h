// The tide-effect dialog: one UsciteEffettoMarea row of the current power unit, the output of the
// even and the output of the odd half-cycles.
#pragma once

#include <memory>

#include "forms/common/TProgramDialog.h"

namespace Ui {
class TFormMarea;
}

class TFormMarea : public TProgramDialog {
  Q_OBJECT

 public:
  TFormMarea(TNauriDataModule& dataModule, int row, QWidget* owner = nullptr);
  ~TFormMarea() override;

  Ui::TFormMarea& Form() { return *ui_; }

 protected:
  int Validate() override;
  void Write() override;

 private:
  std::unique_ptr<Ui::TFormMarea> ui_;
  int row_;
};
