// The black-out dialog of one output: whether the output has a black-out program, its duration
// and the wait before it. It writes nothing itself: its caller fills it and stores the result.
#pragma once

#include <memory>

#include "forms/common/TProgramDialog.h"

namespace Ui {
class TFormBlackOut;
}

class TFormBlackOut : public TProgramDialog {
  Q_OBJECT

 public:
  explicit TFormBlackOut(TNauriDataModule& dataModule, QWidget* owner = nullptr);
  ~TFormBlackOut() override;

  Ui::TFormBlackOut& Form() { return *ui_; }
  // Mode yes with the program's times (bit 15 of the wait is no part of it).
  void ShowProgram(int duration, int wait);
  bool ModeYes() const;
  int Duration() const;
  int Wait() const;

 protected:
  int Validate() override;
  void Write() override {}

 private:
  std::unique_ptr<Ui::TFormBlackOut> ui_;
};
