// The question shown when a sequence holds phases the main unit marked invalid: delete the whole
// sequence, only its invalid phases, or nothing.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TFormFasiNonValide;
}

class TFormFasiNonValide : public QDialog {
  Q_OBJECT

 public:
  // The dialog's results besides Rejected (Cancel).
  enum Result { DeleteSequence = 2, DeletePhases = 3 };

  explicit TFormFasiNonValide(QWidget* owner = nullptr);
  ~TFormFasiNonValide() override;

 private:
  std::unique_ptr<Ui::TFormFasiNonValide> ui_;
};
