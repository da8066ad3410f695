/*
 * Builds a column of captions and numeric edits from a vector and checks their order before the
 * dialog may be accepted. AddReferences creates the edits and sets FRefCount, which FormCloseQuery
 * uses to walk them by name. FSortType and FSortErrorText have to be set before OK is pressed. The
 * typed values stay in the edits; nothing here writes them to the vector.
 */
#include "dormant/grid/TFormRiferimenti.h"

#include "controls/TNumericEdit.h"
#include "prompt/PromptService.h"
#include "ui_TFormRiferimenti.h"

namespace {

constexpr int kRowStep = 32;
constexpr int kLabelLeft = 16;
constexpr int kLabelTop = 20;
constexpr int kEditLeft = 88;
constexpr int kEditTop = 12;
constexpr int kEditWidth = 60;

// Limits set in the order that keeps both: each setter holds to the other limit.
void SetLimits(TNumericEdit& edit, double minimum, double maximum) {
  // Limit 1 is the maximum and 2 the minimum. From 0..10 to 20..30 the maximum goes first; to
  // -30..-20 the minimum does, since -20 lies below the old minimum of 0.
  if (maximum >= edit.MinValue()) {
    edit.SetLimit(1, maximum);
    edit.SetLimit(2, minimum);
  } else {
    edit.SetLimit(2, minimum);
    edit.SetLimit(1, maximum);
  }
}

}  // namespace

TFormRiferimenti::TFormRiferimenti(QWidget* owner)
    : QDialog(owner), ui_(std::make_unique<Ui::TFormRiferimenti>()) {
  ui_->setupUi(this);
  setWindowFlag(Qt::Tool);
  setFixedSize(size());
}

TFormRiferimenti::~TFormRiferimenti() = default;

QLabel* TFormRiferimenti::LabelTitolo() const { return ui_->LabelTitolo; }
QScrollArea* TFormRiferimenti::BoxRiferimenti() const { return ui_->BoxRiferimenti; }
QPushButton* TFormRiferimenti::ButtonOk() const { return ui_->ButtonOk; }
QPushButton* TFormRiferimenti::ButtonAnnulla() const { return ui_->ButtonAnnulla; }

// Intended for one call per dialog: positions and object names start from 0 each time, so a second
// call would lay its edits over the first.
void TFormRiferimenti::AddReferences(TQylVector& vector, const QString& label) {
  QWidget* box = ui_->BoxContents;
  const int count = vector.ArrayDimension();
  TNumericEdit* previous = nullptr;
  for (int i = 0; i < count; ++i) {
    auto* caption = new QLabel(label + QLatin1Char(' ') + QString::number(i + 1), box);
    // The caption sits 8 pixels below the edit's top to line up with its text: in the third row
    // the edit is at 76 and the caption at 84.
    caption->move(kLabelLeft, kRowStep * i + kLabelTop);
    auto* edit = new TNumericEdit(box);
    // Edit() finds the field by this name, so the two patterns must stay alike.
    edit->setObjectName(QStringLiteral("Edit%1").arg(i));
    edit->setGeometry(kEditLeft, kRowStep * i + kEditTop, kEditWidth, edit->sizeHint().height());
    edit->Validation = false;
    SetLimits(*edit, vector.ValueMin(), vector.ValueMax());
    edit->SetPrecision(vector.Precision());
    double value = 0;
    // An element that cannot be read is shown as 0.
    if (!vector.GetData(&value, static_cast<unsigned>(i))) value = 0;
    edit->SetDouble(value);
    if (previous) {
      previous->NextControl = edit;
      edit->PrevControl = previous;
    }
    previous = edit;
  }
  // Three references need 3 * 32 + 12 = 108 pixels; the box may be taller but never shorter, so
  // the last row is not cut off.
  box->setMinimumHeight(kRowStep * count + kEditTop);
  box->resize(box->width(), std::max(box->height(), kRowStep * count + kEditTop));
  FRefCount = count;
}

TNumericEdit* TFormRiferimenti::Edit(int index) const {
  return findChild<TNumericEdit*>(QStringLiteral("Edit%1").arg(index));
}

// Compares neighbours strictly, so equal values are refused in either direction: 1, 3, 3 fails at
// the second pair and puts the focus on the second edit.
bool TFormRiferimenti::FormCloseQuery() {
  if (FSortType == TGridReference::stNone) return true;
  for (int i = 0; i + 1 < FRefCount; ++i) {
    const TNumericEdit* first = Edit(i);
    const TNumericEdit* second = Edit(i + 1);
    if (!first || !second) continue;
    const double a = first->GetDouble();
    const double b = second->GetDouble();
    if (FSortType == TGridReference::stAscent ? a < b : a > b) continue;
    qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, FSortErrorText, windowTitle());
    Edit(i)->setFocus();
    return false;
  }
  return true;
}

void TFormRiferimenti::done(int result) {
  // Only acceptance is checked; cancelling closes with the values in any order.
  if (result == Accepted && !FormCloseQuery()) return;
  QDialog::done(result);
}
