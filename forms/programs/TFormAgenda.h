// The dialog of one reminder: its date and time, its message and its repeat interval. OK refuses
// an empty message, a start before the controller's clock and an interval the row cannot hold;
// it writes the row's fields with the day, which marks the row used, last.
#pragma once

#include <memory>

#include "forms/common/TProgramDialog.h"

namespace Ui {
class TFormAgenda;
}

class TFormAgenda : public TProgramDialog {
  Q_OBJECT

 public:
  // row of Agenda; a free row starts at the PC's date and time.
  TFormAgenda(TNauriDataModule& dataModule, int row, QWidget* owner = nullptr);
  ~TFormAgenda() override;

  Ui::TFormAgenda& Form() { return *ui_; }
  void CheckRipetizioneClick();

  const int FRow;

 protected:
  int Validate() override;
  void Write() override;

 private:
  int RepeatHours() const;

  std::unique_ptr<Ui::TFormAgenda> ui_;
};
