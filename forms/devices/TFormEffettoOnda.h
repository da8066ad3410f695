// The wave-effect dialog: one ProgrammiEffettoOnda row of the current power unit: up to three
// outputs (the second may be a pause) run in turn for their times within a window of the day
// (or all day) on the chosen weekdays.
#pragma once

#include <memory>

#include "forms/common/TProgramDialog.h"
#include "forms/devices/DayWindow.h"

namespace Ui {
class TFormEffettoOnda;
}

class TFormEffettoOnda : public TProgramDialog {
  Q_OBJECT

 public:
  TFormEffettoOnda(TNauriDataModule& dataModule, int row, QWidget* owner = nullptr);
  ~TFormEffettoOnda() override;

  Ui::TFormEffettoOnda& Form() { return *ui_; }
  void CheckGiornoInteroClick();

 protected:
  int Validate() override;
  void Write() override;

 private:
  // The time of step 0 to 2 in seconds: the pickers show minutes and seconds.
  int StepTime(int step) const;

  std::unique_ptr<Ui::TFormEffettoOnda> ui_;
  std::unique_ptr<qyl::devices::DayWindow> window_;
  int row_;
};
