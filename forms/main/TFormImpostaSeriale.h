// The serial-port dialog: automatic port detection, or one fixed port of COM1 to COM20. Its
// caller sets its texts and choices before it runs and reads them back afterwards.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TFormImpostaSeriale;
}

class TFormImpostaSeriale : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kPortCount = 20;

  explicit TFormImpostaSeriale(QWidget* owner = nullptr);
  ~TFormImpostaSeriale() override;

  Ui::TFormImpostaSeriale& Form() { return *ui_; }

  // The port label and list are shown exactly while detection is off.
  void CheckAutoDetectClick();

 private:
  std::unique_ptr<Ui::TFormImpostaSeriale> ui_;
};
