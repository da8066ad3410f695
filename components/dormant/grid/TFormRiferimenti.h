// The dialog that edits the reference values of one axis of a map grid, one numeric edit per
// reference, and refuses values out of the order the reference asks for.
#pragma once

#include <QDialog>
#include <memory>

#include "dormant/grid/TGridReference.h"

namespace Ui {
class TFormRiferimenti;
}
class QLabel;
class QPushButton;
class QScrollArea;
class TNumericEdit;

class TFormRiferimenti : public QDialog {
  Q_OBJECT

 public:
  explicit TFormRiferimenti(QWidget* owner);
  ~TFormRiferimenti() override;

  QLabel* LabelTitolo() const;
  QScrollArea* BoxRiferimenti() const;
  QPushButton* ButtonOk() const;
  QPushButton* ButtonAnnulla() const;

  // One label and edit per reference, chained for the arrow keys; limits and step those of the
  // vector. `label` is the text before each reference's number.
  void AddReferences(TQylVector& vector, const QString& label);
  // "Edit" and the reference's index; none past the count.
  TNumericEdit* Edit(int index) const;

  QString FSortErrorText;
  TGridReference::TRefSortType FSortType = TGridReference::stNone;
  int FRefCount = 0;

  // OK checks the order first and keeps the dialog open at the first pair out of it.
  void done(int result) override;

 private:
  bool FormCloseQuery();

  std::unique_ptr<Ui::TFormRiferimenti> ui_;
};
