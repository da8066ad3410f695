// The hour-program dialog: one ProgrammiOrari row of the current power unit for one output, its
// window (or the whole day), ON and OFF times in hours and minutes and its weekdays.
#pragma once

#include <memory>

#include "forms/common/TProgramDialog.h"
#include "forms/devices/DayWindow.h"

namespace Ui {
class TFormProgTimer;
}

class TFormProgTimer : public TProgramDialog {
  Q_OBJECT

 public:
  // output counted from 0; row of ProgrammiOrari.
  TFormProgTimer(TNauriDataModule& dataModule, int output, int row, QWidget* owner = nullptr);
  ~TFormProgTimer() override;

  Ui::TFormProgTimer& Form() { return *ui_; }
  void CheckGiornoInteroClick();

 protected:
  int Validate() override;
  void Write() override;

 private:
  int OnTime() const;
  int OffTime() const;

  std::unique_ptr<Ui::TFormProgTimer> ui_;
  std::unique_ptr<qyl::devices::DayWindow> window_;
  int output_;
  int row_;
};
