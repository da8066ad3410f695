// The map grid's editing dialogs: a value applied to the selected cells, and the reference
// values of one axis.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "controls/TNumericEdit.h"
#include "dormant/grid/MsgStrings.h"
#include "dormant/grid/TFormModMappa.h"
#include "dormant/grid/TFormRiferimenti.h"
#include "dormant/grid/TQylGrid.h"
#include "prompt/PromptService.h"

using qyl::dormant::MsgValue;

namespace {

// The hourglass on a control while it works, given back on every way out.
class BusyCursor {
 public:
  explicit BusyCursor(QWidget* widget) : widget_(widget) { widget_->setCursor(Qt::WaitCursor); }
  ~BusyCursor() { widget_->unsetCursor(); }
  // A copy would clear the cursor when it went, while the work was still running.
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  QWidget* widget_;
};

}  // namespace

// Retitles a dialog that already exists; one created later takes these lines when it is opened.
void TQylGrid::SetMsgStrings(const QStringList& lines) {
  msgStrings_ = lines;
  InitModifyDialog();
}

void TQylGrid::InitModifyDialog() {
  if (!modifyDialog_) return;
  // Names not listed here are skipped. Mode1 to Mode3 set items 0 to 2, so Mode2 reaches item 1,
  // while Mode4 and Mode10 match nothing.
  for (const QString& line : msgStrings_) {
    const QString name = qyl::dormant::MsgName(line);
    const QString value = MsgValue(msgStrings_, name);
    if (name == QLatin1String("Caption"))
      modifyDialog_->setWindowTitle(value);
    else if (name == QLatin1String("ButtonOk"))
      modifyDialog_->ButtonOK()->setText(value);
    else if (name == QLatin1String("ButtonCancel"))
      modifyDialog_->ButtonAnnulla()->setText(value);
    else if (name == QLatin1String("GroupMode"))
      modifyDialog_->GroupModalita()->setTitle(value);
    else if (name.size() == 5 && name.startsWith(QLatin1String("Mode")) && name[4] >= u'1' && name[4] <= u'3')
      modifyDialog_->SetItemText(name[4].unicode() - u'1', value);
  }
}

void TQylGrid::EditValoriMappa() {
  if (!data_ || data_->ReadOnly) return;
  // Created once as the grid's child and reused, so its texts are set again on each opening.
  if (!modifyDialog_) modifyDialog_ = new TFormModMappa(this);
  InitModifyDialog();
  const TGridRect selection = Selection();
  TNumericEdit* edit = modifyDialog_->EditValore();
  // A single cell starts from its own value in absolute mode, or from 0 when it cannot be read.
  // Several cells start as a relative change of 0, so accepting at once adds nothing to them.
  if (selection.Left == selection.Right && selection.Top == selection.Bottom) {
    double value = 0;
    if (!data_->GetData(&value, selection.Top - fixedRows_, selection.Left - fixedCols_)) value = 0;
    edit->SetDouble(value);
    modifyDialog_->SetItemIndex(TFormModMappa::mmAbsolute);
  } else {
    edit->SetDouble(0);
    modifyDialog_->SetItemIndex(TFormModMappa::mmRelative);
  }
  edit->setFocus();
  edit->selectAll();
  if (qyl::Prompt().RunDialog(*modifyDialog_) == QDialog::Accepted)
    ModificaValoriMappa(edit->GetDouble(), modifyDialog_->Mode());
}

void TQylGrid::ModificaValoriMappa(double value, int mode) {
  if (!data_) return;
  {
    // The inner block ends the hourglass before the final update.
    const BusyCursor busy(this);
    // repaint() draws at once, whereas update() would wait for the event loop; the repaint after
    // each cell likewise shows progress during the work.
    viewport()->repaint();
    const TGridRect selection = Selection();
    for (int row = selection.Top; row <= selection.Bottom; ++row)
      for (int col = selection.Left; col <= selection.Right; ++col) {
        // The selection counts fixed cells but the data does not: with one fixed row, grid row 3
        // is data row 2.
        const int r = row - fixedRows_;
        const int c = col - fixedCols_;
        double old = 0;
        switch (mode) {
          case TFormModMappa::mmAbsolute: data_->SetData(value, r, c); break;
          case TFormModMappa::mmRelative:
            // A cell that cannot be read is left alone, since there is no old value to change.
            if (data_->GetData(&old, r, c)) data_->SetData(old + value, r, c);
            break;
          case TFormModMappa::mmPercentage:
            // The value is a percentage to add: 10 turns 200 into 220, and -50 turns it into 100.
            if (data_->GetData(&old, r, c)) data_->SetData(old * (value * 0.01 + 1), r, c);
            break;
          default: break;
        }
        viewport()->repaint(CellRect(col, row));
      }
  }
  viewport()->update();
}

void TQylGrid::EditRiferimentiMappa(bool columns) {
  TGridReference* reference = columns ? colReferences_ : rowReferences_;
  TQylVector* vector = reference->Data();
  // Only an axis that takes its references from a writable vector can be edited.
  if (reference->Type() != TGridReference::rtData || !vector || vector->ReadOnly) return;
  // Built anew for each call, unlike the value dialog, so its texts and edits come from the chosen
  // axis alone.
  TFormRiferimenti dialog(this);
  const QStringList& texts = reference->MsgStrings();
  dialog.FSortType = reference->SortType;
  dialog.FSortErrorText = MsgValue(texts, QStringLiteral("SortError"));
  dialog.setWindowTitle(MsgValue(texts, QStringLiteral("Caption")));
  dialog.LabelTitolo()->setText(MsgValue(texts, QStringLiteral("RefTitle")));
  dialog.ButtonOk()->setText(MsgValue(texts, QStringLiteral("ButtonOk")));
  dialog.ButtonAnnulla()->setText(MsgValue(texts, QStringLiteral("ButtonCancel")));
  dialog.AddReferences(*vector, MsgValue(texts, QStringLiteral("RefLabel")));
  // Nothing is written on cancel. On acceptance each edit found is written to the element with its
  // own index, changed or not.
  if (qyl::Prompt().RunDialog(dialog) == QDialog::Accepted)
    for (int i = 0; i < dialog.FRefCount; ++i)
      if (const TNumericEdit* edit = dialog.Edit(i)) vector->SetData(edit->GetDouble(), static_cast<unsigned>(i));
  viewport()->update();
}
