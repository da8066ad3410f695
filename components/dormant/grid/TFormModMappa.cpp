/*
 * Wraps the designer form in a dialog whose three radio buttons share a button group. The group's
 * ids are the ModifyMode values, so ItemIndex returns the mode directly, and done stores it on
 * closing.
 */
#include "dormant/grid/TFormModMappa.h"

#include <QButtonGroup>

#include "ui_TFormModMappa.h"

TFormModMappa::TFormModMappa(QWidget* owner) : QDialog(owner), ui_(std::make_unique<Ui::TFormModMappa>()) {
  ui_->setupUi(this);
  setWindowFlag(Qt::Tool);
  // Comes after setupUi, so the size being fixed is the designed one.
  setFixedSize(size());
  modes_ = new QButtonGroup(this);
  modes_->addButton(ui_->Modalita0, mmAbsolute);
  modes_->addButton(ui_->Modalita1, mmRelative);
  modes_->addButton(ui_->Modalita2, mmPercentage);
  ui_->EditValore->SetDouble(0);
  ui_->EditValore->selectAll();
  SetItemIndex(mode_);
}

TFormModMappa::~TFormModMappa() = default;

TNumericEdit* TFormModMappa::EditValore() const { return ui_->EditValore; }
QGroupBox* TFormModMappa::GroupModalita() const { return ui_->GroupModalita; }
QPushButton* TFormModMappa::ButtonOK() const { return ui_->ButtonOK; }
QPushButton* TFormModMappa::ButtonAnnulla() const { return ui_->ButtonAnnulla; }

// The result is -1 when no button is checked.
int TFormModMappa::ItemIndex() const { return modes_->checkedId(); }

void TFormModMappa::SetItemIndex(int mode) {
  // A number that is not a mode finds no button and changes nothing.
  if (QAbstractButton* button = modes_->button(mode)) button->setChecked(true);
}

void TFormModMappa::SetItemText(int mode, const QString& text) {
  if (QAbstractButton* button = modes_->button(mode)) button->setText(text);
}

void TFormModMappa::done(int result) {
  // Read before the base class finishes closing, so Mode() is already up to date when the finished
  // signal goes out.
  mode_ = ItemIndex();  // whichever button closed the dialog
  QDialog::done(result);
}
