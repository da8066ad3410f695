// One step of a sensor calibration: the reference the module asks for, the live reading of the
// current sensor (refreshed every 2 seconds while the dialog is open) and the value the user
// applied. Confirm ends it with OK, Cancel and Escape with Cancel; it writes nothing itself.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "forms/common/TProgramDialog.h"

namespace Ui {
class TFormCalibraSensore;
}
class QTimer;

class TFormCalibraSensore : public TProgramDialog {
  Q_OBJECT

 public:
  static constexpr int kRefreshMs = 2000;

  explicit TFormCalibraSensore(TNauriDataModule& dataModule, QWidget* owner = nullptr);
  ~TFormCalibraSensore() override;

  Ui::TFormCalibraSensore& Form() { return *ui_; }
  // The step line: step i of n.
  void ShowStep(int step, int steps);
  // The module's reference, raw, in user units; a value that does not convert leaves the entry.
  void ShowReference(int16_t raw);
  // The entered value as the raw number to send; none when it does not convert.
  std::optional<uint16_t> EnteredRaw();
  void TimerRefreshSensoreTimer();

  QTimer* TimerRefreshSensore;

 protected:
  int Validate() override { return 0; }
  void Write() override {}

 private:
  std::unique_ptr<Ui::TFormCalibraSensore> ui_;
};
