// The calibration of the current dosing pump, led through device command 131: the constructor
// asks the module to start dosing; once it did, the user types the quantity the pump dosed and
// confirms, and the module stores the calibration. Every failure is reported once and ends the
// dialog; an ending after an accepted start that stored nothing (a failed quantity, or Cancel
// confirmed) tells the module to abort while it is on the bus.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "forms/common/TProgramDialog.h"

namespace Ui {
class TFormCalibraPompa;
}

class TFormCalibraPompa : public TProgramDialog {
  Q_OBJECT

 public:
  explicit TFormCalibraPompa(TNauriDataModule& dataModule, QWidget* owner = nullptr);
  ~TFormCalibraPompa() override;

  Ui::TFormCalibraPompa& Form() { return *ui_; }
  // 0 while the calibration waits for the user, Accepted once it ended (the opener then shows
  // nothing).
  int ModalResult() const { return ended_ ? QDialog::Accepted : 0; }
  void ButtonConfermaClick();

  const int FModuleAddress;
  const int FPump;
  int FStep = 0;

 protected:
  int Validate() override { return 0; }
  void Write() override {}
  // Cancel, Escape and the close box ask first.
  void reject() override;

 private:
  enum Operation : uint8_t { opStart = 0, opQuantity = 2, opAbort = 3 };
  using Answer = std::array<uint8_t, 4>;

  // One command 131 exchange; none when it was not answered with the room the operation needs.
  std::optional<Answer> Exchange(Operation operation, uint16_t quantity = 0);
  void Start();
  void SendQuantity();
  void Abort();
  void Fail(int code);
  void End();

  std::unique_ptr<Ui::TFormCalibraPompa> ui_;
  bool ended_ = false;
};
