// The dialog that applies one value to the selected cells of a map grid: set, added, or added as
// a percentage. The grid makes it once and keeps it; the mode chosen stays when it closes.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TFormModMappa;
}
class QButtonGroup;
class QGroupBox;
class QPushButton;
class TNumericEdit;

class TFormModMappa : public QDialog {
  Q_OBJECT

 public:
  enum ModifyMode { mmAbsolute, mmRelative, mmPercentage };

  explicit TFormModMappa(QWidget* owner);
  ~TFormModMappa() override;

  TNumericEdit* EditValore() const;
  QGroupBox* GroupModalita() const;
  QPushButton* ButtonOK() const;
  QPushButton* ButtonAnnulla() const;
  int ItemIndex() const;  // the checked mode
  void SetItemIndex(int mode);
  void SetItemText(int mode, const QString& text);
  int Mode() const { return mode_; }  // the mode read when the dialog closed

  void done(int result) override;

 private:
  std::unique_ptr<Ui::TFormModMappa> ui_;
  QButtonGroup* modes_;
  int mode_ = mmAbsolute;
};
