/*
 * Extends Qt's own save dialog with a strip of two address edits. The constructor builds the
 * strip, AddStrip puts it into the dialog's grid once, and every showing positions the edits and
 * fills them from FromAddress, ToAddress and MaxAddress. Closing copies the edits back, so a
 * caller sets these fields before Execute and reads the two addresses after it.
 */
#include "controls/TSaveDialogBin.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QScreen>

namespace {

constexpr int kStripHeight = 32;
constexpr int kEditWidth = 64;
constexpr int kLabelTop = 4;
constexpr int kToLabelGap = 62;  // the "to" label's left edge, left of its edit
// Places used when the dialog lacks the file-type box or the file list.
constexpr int kDefaultEditLeft = 182;
constexpr int kDefaultSpan = 293;
constexpr int kDefaultLabelLeft = 101;

}  // namespace

TSaveDialogBin::TSaveDialogBin(QWidget* owner)
    : QFileDialog(owner), panel_(new QFrame(this)), fromEdit_(new TNumericEdit(panel_)),
      toEdit_(new TNumericEdit(panel_)), fromLabel_(new QLabel(QStringLiteral("&Dall'indirizzo"), panel_)),
      toLabel_(new QLabel(QStringLiteral("&All'indirizzo"), panel_)) {
  // Qt's own dialog, which can take the strip; a save dialog, so that a new file can be named.
  setOption(QFileDialog::DontUseNativeDialog);
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
  setWindowTitle(QStringLiteral("Salva file bin con nome..."));
  setNameFilter(QStringLiteral("File binario (*.bin)"));
  setDefaultSuffix(QStringLiteral("Bin"));
  setLabelText(QFileDialog::Accept, QStringLiteral("&Salva BIN"));
  panel_->setObjectName(QStringLiteral("Panel"));
  panel_->setFrameShape(QFrame::NoFrame);
  panel_->setFixedHeight(kStripHeight);
  for (TNumericEdit* edit : {fromEdit_, toEdit_}) {
    edit->setFrame(true);
    edit->setFixedWidth(kEditWidth);
    // Step 1 keeps the addresses whole.
    edit->SetPrecision(1);
    // With Validation off, leaving an edit commits what was typed instead of bringing the old
    // number back.
    edit->Validation = false;
  }
  fromEdit_->setObjectName(QStringLiteral("FromEdit"));
  toEdit_->setObjectName(QStringLiteral("ToEdit"));
  // The buddy lets the Alt shortcut marked by "&" in the label focus its edit.
  fromLabel_->setBuddy(fromEdit_);
  toLabel_->setBuddy(toEdit_);
  setTabOrder(fromEdit_, toEdit_);
}

bool TSaveDialogBin::Execute() { return exec() == QDialog::Accepted; }

bool TSaveDialogBin::Execute(QWidget* parent) {
  // setParent without flags would clear the window flags and turn the dialog into a plain child
  // widget.
  setParent(parent, windowFlags());
  return Execute();
}

void TSaveDialogBin::AddStrip() {
  auto* grid = qobject_cast<QGridLayout*>(layout());
  // Without a grid layout stripAdded_ stays false, and the next showing tries again.
  if (!grid) return;
  // Rows count from 0, so rowCount() names the first free row below the existing ones; the panel
  // spans the full width.
  grid->addWidget(panel_, grid->rowCount(), 0, 1, grid->columnCount());
  resize(width(), height() + kStripHeight);
  // Lays the grid out at once, because PlaceStrip reads the positions of the panel and the file
  // widgets right afterwards.
  grid->activate();
  stripAdded_ = true;
}

// The edits under the file-type box and spanning it, the first label in line with the file list.
void TSaveDialogBin::PlaceStrip() {
  const auto* fileType = findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  const auto* list = findChild<QAbstractItemView*>(QStringLiteral("listView"));
  // The edits are children of the panel, so the dialog coordinate from mapTo has the panel's own
  // offset taken off.
  const int editLeft = fileType ? fileType->mapTo(this, QPoint()).x() - panel_->x() : kDefaultEditLeft;
  const int span = fileType ? fileType->width() : kDefaultSpan;
  const int labelLeft = list ? list->mapTo(this, QPoint()).x() - panel_->x() + 2 : kDefaultLabelLeft;
  fromEdit_->move(editLeft, 0);
  // Right edges line up: the defaults give 182 + 293 - 64 = 411 for the edit, and its label starts
  // at 411 - 62 = 349.
  toEdit_->move(editLeft + span - kEditWidth, 0);
  fromLabel_->adjustSize();
  toLabel_->adjustSize();
  fromLabel_->move(labelLeft, kLabelTop);
  toLabel_->move(toEdit_->x() - kToLabelGap, kLabelTop);
}

void TSaveDialogBin::showEvent(QShowEvent* event) {
  if (!stripAdded_) AddStrip();
  if (const QScreen* screen = this->screen())
    move(screen->availableGeometry().center() - rect().center());
  PlaceStrip();
  // The limit must be in place before SetInt, which applies it: with MaxAddress 255, a FromAddress
  // of 300 shows 255.
  for (TNumericEdit* edit : {fromEdit_, toEdit_}) edit->SetMaxValue(MaxAddress);
  fromEdit_->SetInt(FromAddress);
  toEdit_->SetInt(ToAddress);
  QFileDialog::showEvent(event);
}

void TSaveDialogBin::done(int result) {
  // GetInt parses the text itself, so an address still being typed counts. This runs for a
  // cancelled dialog as well.
  FromAddress = fromEdit_->GetInt();
  ToAddress = toEdit_->GetInt();
  QFileDialog::done(result);
}
