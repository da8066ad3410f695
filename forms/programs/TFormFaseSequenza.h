// The dialog of one phase of a sequence: a wait, an output switched, a wait for a sensor condition
// with an optional maximum time, or a dose. It offers only the kinds and devices present and
// answering. OK inserts the phase after the current one, or puts it in place of the phase being
// modified, in one write of the sequence table; without room the table stays as it was.
#pragma once

#include <memory>
#include <vector>

#include "forms/common/TProgramDialog.h"
#include "forms/programs/SequencePhases.h"

namespace Ui {
class TFormFaseSequenza;
}
class QTimeEdit;

class TFormFaseSequenza : public TProgramDialog {
  Q_OBJECT

 public:
  // A phase of `sequence`: a new one for kind -1, else the current phase, shown as of `kind`.
  TFormFaseSequenza(TNauriDataModule& dataModule, int sequence, int kind, QWidget* owner = nullptr);
  ~TFormFaseSequenza() override;

  Ui::TFormFaseSequenza& Form() { return *ui_; }

  void ComboTipoFaseChange();
  void TabAspettaTempoShow();
  void TabAzionePresaShow();
  void ComboUPChange();
  void ComboUscitaChange();
  void TabAspettaSensoreShow();
  void ComboSensoreFaseChange();
  void TabAzioneDosaggioShow();
  void ComboModuloDosaggioChange();
  void ComboPompaDosaggioChange();
  void TimeMaxProgChange(QTimeEdit* picker);

  int FSequence;
  int FEditKind;
  int FStepRow = -2;
  int FLinkedRows = 0;
  bool FEditing = false;
  int FSlaveCount = 0;

 protected:
  QString ErrorCaption() const override;
  int Validate() override;
  void Write() override;

 private:
  bool Editing() const;
  int StoredField(int row, int field) const;
  int MainRow() const { return FStepRow + FLinkedRows; }
  bool HasMaxTimeRow() const;
  int SelectedKind() const;
  // Inserts the rows after the current phase, or in place of it when editing; false when they do
  // not fit or have no place, with the table as it was.
  bool StoreRows();

  std::unique_ptr<Ui::TFormFaseSequenza> ui_;
  std::vector<qyl::programs::TPhaseRow> rows_;
};
