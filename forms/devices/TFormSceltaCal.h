// The choice that starts a sensor calibration: calibrate the probe (the dialog ends with Yes) or
// reset its calibration to the module's defaults (No). Closing the window cancels.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TFormSceltaCal;
}

class TFormSceltaCal : public QDialog {
  Q_OBJECT

 public:
  explicit TFormSceltaCal(QWidget* owner = nullptr);
  ~TFormSceltaCal() override;

  Ui::TFormSceltaCal& Form() { return *ui_; }

 private:
  std::unique_ptr<Ui::TFormSceltaCal> ui_;
};
