// The sequences page (TabSequenze): one tab per sequence of the main unit that has phases, and for
// the current sequence a grid with one row per phase. Sequences are created, renamed and deleted,
// phases inserted, modified, deleted and moved; each change reaches the main unit at once. Phases
// whose device does not answer are painted dark red and their sequence's tab red; phases the main
// unit marked invalid are offered for deletion.
#pragma once

#include <memory>

#include "forms/common/TColor.h"
#include "forms/common/TDevicePage.h"

namespace Ui {
class TSequencePage;
}
class QMenu;
class QPainter;
class TMsBaseData;

class TSequencePage : public TDevicePage {
  Q_OBJECT

 public:
  // `popup` is the tab control's pop-up menu; the page adds its rename item.
  TSequencePage(TPageHost& host, TNauriDataModule& dataModule, QWidget* place, QMenu& popup);
  ~TSequencePage() override;

  Ui::TSequencePage& Form() { return *ui_; }

  void ActionSequenzeExecute();
  void Open(int) override { ActionSequenzeExecute(); }
  bool IsOffered(int) const override;
  void TabSequenzeShow();
  void TabControlProgConsChange();
  // Rebuilds the tabs, the actions' states and the grid, showing `sequence` (the lowest one with
  // phases when it has none) with the current phase kept as far as the sequence reaches.
  void RefreshSequencePage(int sequence);
  void ActionProgramSequenzaInsertExecute();
  void RinominaClick();
  void ActionProgramSequenzaDeleteExecute();
  void ActionStepInsertExecute();
  void ActionStepModifyExecute();
  void ActionStepDeleteExecute();
  void ActionStepUpExecute();
  void ActionStepDownExecute();
  void StringGridProgrammiConsecutiviSelectCell(int col, int row);
  // Delete deletes the selected phase, Enter modifies it; true when the key was taken.
  bool StringGridProgrammiConsecutiviKeyDown(int key);
  // The phase dialog for `sequence` (255: the current one) on a phase of `kind`, -1 for a new
  // phase; true when it ended with OK.
  bool EditSequencePhase(int sequence, int kind);
  bool SequenceHasDeadPhases(int sequence);
  void CheckInvalidPhases();

  // How a grid row is painted: its brush and its font colour for a gdSelected / gdFocused state.
  struct TCellLook {
    qyl::forms::TColor brush;
    qyl::forms::TColor font;
  };
  TCellLook CellLook(int row, int state) const;
  void StringGridProgrammiConsecutiviDrawCell(QPainter& painter, int col, int row, const QRect& rect, int state);
  void TabControlProgConsDrawTab(QPainter& painter, int index, const QRect& rect);

  QAction* Rinomina;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ConnectControls();
  TMsBaseData* Table() const;
  TMsBaseData* Names() const;
  int TableRows() const;
  int SequenceCount() const;
  int Field(int row, int field) const;
  bool HasRows(int sequence) const;
  int PhaseCount() const;
  QString SequenceName(int sequence) const;
  void WriteSequenceName(int sequence, const QString& name);
  // Asks for the current sequence's name: the text entered, or the default name for a sequence
  // that has none; an empty entry or Cancel keeps a name it has.
  void NameSequence();
  bool IsLiveRow(int row) const;
  void FillGrid();
  QString PhaseText(int col, int gridRow, int firstRow) const;
  void SelectPhaseRow(int row);
  void AbandonCreation(int sequence, int previousSequence);

  std::unique_ptr<Ui::TSequencePage> ui_;
};
