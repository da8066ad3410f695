// The dosing-program dialog: one ProgrammiPompe row of the current pump module for one pump, a
// single dose on a day, a dose repeated every so many hours, days or months from a day, or a dose
// on chosen weekdays; its quantity, time of day and dilution time.
#pragma once

#include <memory>

#include "forms/common/TProgramDialog.h"

namespace Ui {
class TFormProgPompa;
}
class TMsBaseData;

class TFormProgPompa : public TProgramDialog {
  Q_OBJECT

 public:
  // pump counted from 0; row of ProgrammiPompe.
  TFormProgPompa(TNauriDataModule& dataModule, int pump, int row, QWidget* owner = nullptr);
  ~TFormProgPompa() override;

  Ui::TFormProgPompa& Form() { return *ui_; }
  void ComboTipoProgChange();
  void ComboScadenzaChange();
  void CheckDosaturaDiluitaClick();

  const int FPump;
  const int FRow;

 protected:
  int Validate() override;
  void Write() override;

 private:
  TMsBaseData* Programs() const;
  void ShowRow();
  int WeekdayMask() const;
  int Ripetizione() const;
  bool StartsBeforeNow() const;
  int TimeSeconds() const;
  int ControllerSeconds() const;

  std::unique_ptr<Ui::TFormProgPompa> ui_;
};
