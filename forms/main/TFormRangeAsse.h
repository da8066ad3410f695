// The range of a value axis of the history chart: automatic, or a manual maximum and minimum in
// the axis' unit. The caller sets the choice and the values, runs the dialog and reads them back
// after OK. OK refuses a manual minimum that is not below the maximum; Cancel and closing the
// window always close.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TFormRangeAsse;
}

class TFormRangeAsse : public QDialog {
  Q_OBJECT

 public:
  explicit TFormRangeAsse(QWidget* owner = nullptr);
  ~TFormRangeAsse() override;

  Ui::TFormRangeAsse& Form() { return *ui_; }

  // The edits and the unit labels are enabled exactly while the manual choice is selected.
  void CheckClick();
  void ButtonOkClick();

 private:
  std::unique_ptr<Ui::TFormRangeAsse> ui_;
};
