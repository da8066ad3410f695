/*
 * Shows the chosen sequence as a grid of phases below a row of tabs, and edits the table rows that
 * hold them. A sequence is a run of adjacent rows with the same number; a phase is one main row,
 * preceded by its linked rows if it has some. RefreshSequencePage rebuilds tabs, actions and grid
 * from the tables, then restores the selected phase. The selected sequence and step live in the
 * data module, and its row counts refer to them, so a sequence must be selected before its phases
 * are counted, moved or deleted. Painting reads the tables again to colour dead phases.
 */
#include "forms/programs/TSequencePage.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QTabBar>
#include <algorithm>

#include "codepage/CodePage.h"
#include "data/TMsBaseData.h"
#include "datamodule/ItemCatalogue.h"
#include "datamodule/ItemInt.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/layouts/DefinitionTables.h"
#include "datamodule/layouts/MainUnitTables.h"
#include "forms/common/Contrast.h"
#include "forms/common/HourGlass.h"
#include "forms/common/NumberFormat.h"
#include "forms/common/RowTabs.h"
#include "forms/common/TStringGrid.h"
#include "forms/programs/SequencePhases.h"
#include "forms/programs/TFormFaseSequenza.h"
#include "forms/programs/TFormFasiNonValide.h"
#include "prompt/PromptService.h"
#include "translator/TTranslator.h"
#include "ui_TSequencePage.h"

using namespace qyl::programs;
using namespace qyl::forms;

namespace {

constexpr int kCaptionSequences = 786;
constexpr int kTextNoFreeSequence = 797;
constexpr int kTextDeleteSequence = 789;
constexpr int kCaptionDeletePhase = 792;
constexpr int kTextDeletePhase = 791;
constexpr int kPromptName = 798;
constexpr int kDeadImage = 14;
// FindSequenceStart's answer for a sequence that has no rows, which HasRows tests for.
constexpr int kNoRows = -2;
// A linked-row count with this value means that there is no such row; PhaseCount and PhaseText
// then count 0 linked rows.
constexpr uint8_t kNoSuchRow = 254;
// Selected while the page has no sequence; as an argument of EditSequencePhase it stands for the
// selected sequence. SequenceCount stops at 255, so real numbers run from 0 to 254 and cannot
// collide with it.
constexpr uint8_t kNoSequence = 255;
constexpr TColor kGridColor = clCream;
// Titles, widths and the Column enum run in parallel: the grid takes its column count from the
// widths, and FillGrid reads a title for each column, so a new column needs an entry in all three.
constexpr int kColumnTitles[] = {760, 751, 754, 752, 857};
constexpr int kColumnWidths[] = {29, 93, 100, 313, 80};
// Indexed by the phase's mode, after PhaseText has rejected modes outside pkWait to pkDosing.
constexpr int kKindTexts[] = {743, 744, 745, 746};
// Indexed by an output phase's value, 0 or 1; other values take kThirdOutputStateText.
constexpr int kOutputStateTexts[] = {290, 291};
constexpr int kThirdOutputStateText = 244;
enum Column { kNumberColumn = 0, kKindColumn, kValueColumn, kDeviceColumn, kMaxTimeColumn };

// The comparison's text in the grid, empty for a code without one.
int ComparisonText(int comparison) {
  // Code 0 tells PhaseText to leave the comparison out, together with the spaces around it.
  switch (comparison) {
    case pcEqual: return 845;
    case pcAtLeast: return 843;
    case pcAtMost: return 842;
    default: return 0;
  }
}

// Counts from zero: 0 gives A, 2 gives C.
QString Letter(int index) { return QString(QChar(QLatin1Char('A').unicode() + index)); }

}  // namespace

TSequencePage::TSequencePage(TPageHost& host, TNauriDataModule& dataModule, QWidget* place, QMenu& popup)
    : TDevicePage(host, dataModule, place), ui_(std::make_unique<Ui::TSequencePage>()) {
  ui_->setupUi(this);
  // The page owns the action although the menu belongs to the caller; when the page is destroyed,
  // Qt takes the action out of the menu. The menu is also captured by reference below, so it must
  // outlive the tab bar.
  Rinomina = new QAction(this);
  Rinomina->setObjectName(QStringLiteral("Rinomina"));
  popup.addAction(Rinomina);
  QTabBar& tabs = *ui_->TabControlProgCons;
  tabs.setContextMenuPolicy(Qt::CustomContextMenu);
  connect(&tabs, &QWidget::customContextMenuRequested, this,
          [&tabs, &popup](const QPoint& at) { popup.popup(tabs.mapToGlobal(at)); });
  // The filter replaces the tab bar's painting; the one on the grid further down catches its
  // Delete and Enter keys.
  tabs.installEventFilter(this);
  TStringGrid& grid = *ui_->StringGridProgrammiConsecutivi;
  grid.setColumnCount(static_cast<int>(std::size(kColumnWidths)));
  for (int col = 0; col < grid.columnCount(); ++col) grid.setColumnWidth(col, kColumnWidths[col]);
  grid.setRowCount(2);
  grid.SetFixedRows(1);
  grid.SetFixedCols(0);
  grid.setSelectionBehavior(QAbstractItemView::SelectRows);
  grid.setSelectionMode(QAbstractItemView::SingleSelection);
  grid.SetCellPainter([this](QPainter& painter, int col, int row, const QRect& rect, int state) {
    StringGridProgrammiConsecutiviDrawCell(painter, col, row, rect, state);
  });
  grid.installEventFilter(this);
  // Stays hidden until RefreshSequencePage finds at least one sequence with rows.
  ui_->PanelProgCons->hide();
  ConnectControls();
}

TSequencePage::~TSequencePage() = default;

void TSequencePage::ConnectControls() {
  const std::pair<QToolButton*, QAction*> buttons[] = {
      {ui_->ButtonCreaSequenza, ui_->ActionProgramSequenzaInsert},
      {ui_->ButtonEliminaSequenza, ui_->ActionProgramSequenzaDelete},
      {ui_->ButtonRigaInserisci, ui_->ActionStepInsert},
      {ui_->ButtonRigaModifica, ui_->ActionStepModify},
      {ui_->ButtonRigaCancella, ui_->ActionStepDelete},
      {ui_->ButtonRigaSu, ui_->ActionStepUp},
      {ui_->ButtonRigaGiu, ui_->ActionStepDown}};
  // A default action gives the button its icon, text and enabled state, so the rest of the page
  // enables and disables actions and leaves the buttons alone.
  for (const auto& [button, action] : buttons) button->setDefaultAction(action);
  connect(ui_->ActionProgramSequenzaInsert, &QAction::triggered, this, &TSequencePage::ActionProgramSequenzaInsertExecute);
  connect(ui_->ActionProgramSequenzaDelete, &QAction::triggered, this, &TSequencePage::ActionProgramSequenzaDeleteExecute);
  connect(ui_->ActionStepInsert, &QAction::triggered, this, &TSequencePage::ActionStepInsertExecute);
  connect(ui_->ActionStepModify, &QAction::triggered, this, &TSequencePage::ActionStepModifyExecute);
  connect(ui_->ActionStepDelete, &QAction::triggered, this, &TSequencePage::ActionStepDeleteExecute);
  connect(ui_->ActionStepUp, &QAction::triggered, this, &TSequencePage::ActionStepUpExecute);
  connect(ui_->ActionStepDown, &QAction::triggered, this, &TSequencePage::ActionStepDownExecute);
  connect(Rinomina, &QAction::triggered, this, &TSequencePage::RinominaClick);
  connect(ui_->TabControlProgCons, &QTabBar::currentChanged, this, &TSequencePage::TabControlProgConsChange);
  TStringGrid& grid = *ui_->StringGridProgrammiConsecutivi;
  connect(&grid, &TStringGrid::cellSelected, this, &TSequencePage::StringGridProgrammiConsecutiviSelectCell);
  // Runs the method directly rather than through the action, so a double click gets there even
  // while ActionStepModify is disabled; the method makes its own checks.
  connect(&grid, &QAbstractItemView::doubleClicked, this, &TSequencePage::ActionStepModifyExecute);
}

bool TSequencePage::eventFilter(QObject* watched, QEvent* event) {
  QTabBar& tabs = *ui_->TabControlProgCons;
  if (watched == &tabs && event->type() == QEvent::Paint) {
    QPainter painter(&tabs);
    for (int i = 0; i < tabs.count(); ++i) TabControlProgConsDrawTab(painter, i, tabs.tabRect(i));
    // The event ends here, otherwise QTabBar would paint its own tabs over these.
    return true;
  }
  // Keys that the page does not use return false and go on to the grid, which keeps its cursor
  // movement.
  if (watched == ui_->StringGridProgrammiConsecutivi && event->type() == QEvent::KeyPress)
    return StringGridProgrammiConsecutiviKeyDown(static_cast<QKeyEvent*>(event)->key());
  return TDevicePage::eventFilter(watched, event);
}

TMsBaseData* TSequencePage::Table() const { return Item(DataModule().Master, "DefinizioneSequenze"); }

TMsBaseData* TSequencePage::Names() const { return Item(DataModule().Master, "NomiSequenze"); }

// In this table dimension X counts the rows. An undefined table gives 0, so the row loops bounded
// by it end at once.
int TSequencePage::TableRows() const { return Table()->GetDefined() ? Table()->GetDetectedDimensionX() : 0; }

// In the names table Y counts the names and X is the length of one name.
int TSequencePage::SequenceCount() const {
  return Names()->GetDefined() ? std::min(Names()->GetDetectedDimensionY(), int(kNoSequence)) : 0;
}

int TSequencePage::Field(int row, int field) const { return ItemInt(Table()->GetVectorField(row, field)); }

bool TSequencePage::HasRows(int sequence) const {
  // The range is tested before the cast, because 256 would wrap to sequence 0. It also turns away
  // the negative number of a missing tab.
  return sequence >= 0 && sequence < kNoSequence && DataModule().FindSequenceStart(uint8_t(sequence)) != kNoRows;
}

// Each phase has exactly one main row, so the phases are the sequence's rows less its linked ones:
// 5 rows with 1 linked make 4 phases. Both counts refer to the selected sequence.
int TSequencePage::PhaseCount() const {
  const int linked = DataModule().GetSequenceLinkedRowCount();
  return DataModule().GetSequenceRowCount() - (linked == kNoSuchRow ? 0 : linked);
}

QString TSequencePage::SequenceName(int sequence) const { return Names()->GetStringElement(sequence); }

void TSequencePage::WriteSequenceName(int sequence, const QString& name) {
  // One place of the field is kept back: a dimension of 21 stores at most 20 characters. The lower
  // bound of 0 matters because left() returns the whole string for a negative length.
  Names()->SetStringElement(sequence, name.left(std::max(Names()->GetDetectedDimensionX() - 1, 0)));
}

// Works on the selected sequence. Cancelling or entering nothing keeps a name that exists; a
// sequence without one gets the default name, so it has a caption for its tab.
void TSequencePage::NameSequence() {
  const int sequence = DataModule().SelectedSequence;
  QString entered;
  if (qyl::Prompt().AskText(Text(kCaptionSequences), Text(kPromptName), entered) && !entered.isEmpty())
    WriteSequenceName(sequence, entered);
  else if (SequenceName(sequence).isEmpty())
    WriteSequenceName(sequence, DefaultSequenceName(Members().FTextSequenceName, sequence));
}

bool TSequencePage::IsOffered(int) const { return DataModule().HasSequences(); }

void TSequencePage::ActionSequenzeExecute() { TabSequenzeShow(); }

void TSequencePage::TabSequenzeShow() {
  // The refresh comes first, since the check reads the current tab and the selected sequence that
  // the refresh sets.
  RefreshSequencePage(0);
  CheckInvalidPhases();
}

void TSequencePage::TabControlProgConsChange() {
  // Tabs skip sequences without rows, so the tab index is not the sequence number: with sequences
  // 0 and 3 in use, tab 1 stands for sequence 3.
  const int sequence = TabRow(*ui_->TabControlProgCons, ui_->TabControlProgCons->currentIndex());
  if (sequence < 0) return;
  DataModule().SelectSequence(uint8_t(sequence));
  if (sequence >= TableRows()) return;
  RefreshSequencePage(sequence);
  CheckInvalidPhases();
}

// A sequence found without a name is named here, in this loop: its name prompt does not refresh
// the page again.
void TSequencePage::RefreshSequencePage(int sequence) {
  TNauriDataModule& module = DataModule();
  // Read before the loop below selects other sequences. No selected step (-1) becomes 0, the first
  // phase.
  const int remembered = std::max(module.SelectedSequenceStep, 0);
  const UpdatingGuard guard(*this);
  QTabBar& tabs = *ui_->TabControlProgCons;
  ClearTabs(tabs);
  for (int i = 0; i < SequenceCount(); ++i) {
    if (!HasRows(i)) continue;
    // NameSequence and its default name depend on the selected sequence, so each one is selected
    // before its name is looked at.
    module.SelectSequence(uint8_t(i));
    if (SequenceName(i).isEmpty()) NameSequence();
    AddRowTab(tabs, SequenceName(i), i);
  }
  ui_->PanelProgCons->setVisible(tabs.count() > 0);
  if (tabs.count() == 0) {
    ui_->ActionProgramSequenzaDelete->setEnabled(false);
    module.SelectSequence(kNoSequence);
    return;
  }
  const bool freeRow = module.FindFreeSequenceRow() < TableRows();
  // A new sequence needs an unused number as well as a free table row; a new phase needs just the
  // row.
  ui_->ActionProgramSequenzaInsert->setEnabled(tabs.count() < SequenceCount() && freeRow);
  ui_->ActionStepInsert->setEnabled(freeRow);
  // After a deletion the requested sequence may be gone; the first tab's sequence takes its place.
  // Callers can therefore pass 0 without knowing whether sequence 0 exists.
  if (!HasRows(sequence)) sequence = TabRow(tabs, 0);
  module.SelectSequence(uint8_t(sequence));
  // The remembered step is cut to the last phase of the sequence now selected: step 4 in a
  // sequence reduced to 4 phases becomes step 3.
  module.SelectSequenceStep(std::min(remembered, PhaseCount() - 1));
  ui_->ActionProgramSequenzaDelete->setEnabled(true);
  tabs.setCurrentIndex(std::max(FindRowTab(tabs, sequence), 0));
  tabs.update();
  FillGrid();
  SelectPhaseRow(module.SelectedSequenceStep + 1);
}

// One grid row per phase of the current sequence, its first table row as the row's object.
void TSequencePage::FillGrid() {
  TStringGrid& grid = *ui_->StringGridProgrammiConsecutivi;
  const int phases = PhaseCount();
  // Without phases one blank row remains below the fixed title row.
  grid.setRowCount(phases > 0 ? phases + 1 : 2);
  for (int col = 0; col < grid.columnCount(); ++col) grid.SetCells(col, 0, Text(kColumnTitles[col]));
  int first = DataModule().FindSequenceStart(DataModule().SelectedSequence);
  for (int row = 1; row < grid.rowCount(); ++row) {
    const bool phase = row <= phases && first >= 0 && first < TableRows();
    grid.SetObjects(0, row, phase ? first : 0);
    for (int col = 0; col < grid.columnCount(); ++col) grid.SetCells(col, row, phase ? PhaseText(col, row, first) : QString());
    // Steps over the linked rows and the main row: a phase starting at table row 10 with 1 linked
    // row has its main row at 11, and the next phase starts at 12.
    if (phase) first += DataModule().GetStepLinkedRowCount(first) + 1;
  }
  grid.viewport()->update();
}

QString TSequencePage::PhaseText(int col, int gridRow, int firstRow) const {
  TNauriDataModule& module = DataModule();
  // Answered before the mode is checked, so an invalid phase still shows its number.
  if (col == kNumberColumn) return QString::number(gridRow);
  const int linked = module.GetStepLinkedRowCount(firstRow);
  const int main = firstRow + (linked == kNoSuchRow ? 0 : linked);
  const int kind = Field(main, SequenceStep::kMode);
  const int device = Field(main, SequenceStep::kDevice);
  const int element = Field(main, SequenceStep::kElement);
  const int value = Field(main, SequenceStep::kValue);
  if (kind < pkWait || kind > pkDosing) return QStringLiteral("???");
  if (col == kKindColumn) return Text(kKindTexts[kind]);
  const int slaves = FindItem(*module.Master, "IdentificativiSlave")->GetDetectedDimensionX();
  switch (kind) {
    case pkWait:
      return col == kValueColumn ? DurationText(value) : QString();
    case pkOutput: {
      // Value 0 takes text 290, 1 takes 291 and any other value text 244.
      if (col == kValueColumn) return Text(value >= 0 && value <= 1 ? kOutputStateTexts[value] : kThirdOutputStateText);
      if (col != kDeviceColumn) return {};
      const int address = ItemInt(module.GetPowerUnitDefinition(device, 0));
      // Elements count from 0 here, while name 0 of an address labels the unit itself; output B is
      // element 1 and has name 2.
      const QString output = ElementLabel(Letter(element), module.GetElementName(address, element + 1));
      // An address outside the slave list has no unit to name, so the output stands alone.
      if (address >= slaves) return output;
      return module.MakePowerUnitLabel(module.GetElementName(address, 0), device) + QStringLiteral("  |  ") + output;
    }
    case pkSensor: {
      TMsBaseData* sensors = FindItem(*module.Master, "DefinizioneSensori");
      const int address = ItemInt(sensors->GetVectorField(device, SensorDefinition::kAddress));
      if (address >= slaves) return QStringLiteral("???");
      // Must precede the calls below: the digital test, the transformation, the decimals and the
      // unit all refer to the selected sensor.
      module.SelectSensor(device);
      if (col == kDeviceColumn)
        return module.MakeSensorLabel(
            module.GetElementName(address, ItemInt(sensors->GetVectorField(device, SensorDefinition::kProbe))),
            device);
      // The time is the value of the linked row, which is the phase's first row; it is shown when
      // there is exactly one.
      if (col == kMaxTimeColumn) return linked == 1 ? DurationText(Field(firstRow, SequenceStep::kValue)) : QString();
      const int comparison = ComparisonText(element);
      QString text = comparison ? QLatin1Char(' ') + Text(comparison) + QLatin1Char(' ') : QString();
      const int codePage = module.Translator->CodePage();
      if (module.IsDigitalSensorSelected()) return text + qyl::DecodeCodePage(module.GetDigitalStateText(value), codePage);
      // The table holds the raw value; without a transformation it is shown as it is.
      double user = value;
      if (module.SelectedSensorTransformation) module.SelectedSensorTransformation->Transform(value, &user);
      return text + FormatFixed(user, 5, static_cast<int>(module.GetSensorLimit(qyl::datamodule::slDecimals))) +
             QLatin1Char(' ') + qyl::DecodeCodePage(module.SelectedSensorUnitText, codePage);
    }
    default: {
      if (col == kValueColumn) return QString::number(value) + QStringLiteral("ml");
      if (col != kDeviceColumn) return {};
      TMsBaseData* modules = FindItem(*module.Master, "DefinizionePompe");
      const int address = ItemInt(modules->GetVectorField(device, ModuleDefinition::kAddress));
      if (address >= slaves) return QStringLiteral("???");
      const QString text = module.MakePumpModuleLabel(module.GetElementName(address, 0), device) +
                           QStringLiteral("  ") + Letter(element);
      const QString name = module.GetElementName(address, element + 1);
      // An element whose name equals its label is shown once instead of twice.
      return name == text ? text : text + QStringLiteral(" - ") + name;
    }
  }
}

// Selects the grid row quietly and sets the actions as a selection by the user does.
void TSequencePage::SelectPhaseRow(int row) {
  TStringGrid& grid = *ui_->StringGridProgrammiConsecutivi;
  {
    // With its signals blocked the grid does not report the selection, so the handler runs once,
    // from the call below, even if the row was already current.
    const QSignalBlocker quiet(grid);
    grid.SelectCell(0, row);
  }
  StringGridProgrammiConsecutiviSelectCell(0, row);
  grid.viewport()->update();
}

void TSequencePage::StringGridProgrammiConsecutiviSelectCell(int, int row) {
  TNauriDataModule& module = DataModule();
  const TStringGrid& grid = *ui_->StringGridProgrammiConsecutivi;
  // Grid row 1 is step 0; the title row gives -1, no step. The outcome is read back from the
  // module before the actions are set.
  module.SelectSequenceStep(row - 1);
  const bool current = module.SelectedSequenceStep >= 0;
  // Without a current step both move actions stay enabled, and their methods return without moving
  // anything. With one, the last row cannot go down and the first cannot go up.
  ui_->ActionStepDown->setEnabled(!(current && row == grid.rowCount() - 1));
  ui_->ActionStepUp->setEnabled(!(current && module.SelectedSequenceStep == 0));
  ui_->ActionStepDelete->setEnabled(current);
  ui_->ActionStepModify->setEnabled(current && module.HasSequenceStepLiveData(grid.Objects(0, row)));
}

bool TSequencePage::StringGridProgrammiConsecutiviKeyDown(int key) {
  switch (key) {
    case Qt::Key_Delete:
      ActionStepDeleteExecute();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      ActionStepModifyExecute();
      return true;
    default:
      return false;
  }
}

void TSequencePage::ActionProgramSequenzaInsertExecute() {
  TNauriDataModule& module = DataModule();
  int sequence = 0;
  while (sequence < SequenceCount() && HasRows(sequence)) ++sequence;
  if (sequence >= SequenceCount()) {
    qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, Text(kTextNoFreeSequence), Text(kCaptionSequences));
    return;
  }
  const int previous = module.SelectedSequence;
  module.SelectSequence(uint8_t(sequence));
  QString name;
  const bool entered = qyl::Prompt().AskText(Text(kCaptionSequences), Text(kPromptName), name) && !name.isEmpty();
  // The default name counts as no name. The entry is compared at its stored length, since a longer
  // one could become the default name once cut.
  if (!entered || name.left(Names()->GetDetectedDimensionX() - 1) ==
                      DefaultSequenceName(Members().FTextSequenceName, sequence)) {
    AbandonCreation(sequence, previous);
    return;
  }
  // Stored before the dialog opens: when a phase is accepted the page is refreshed, and a sequence
  // with rows but no name would prompt for one again.
  WriteSequenceName(sequence, name);
  module.SelectSequenceStep(-1);
  if (!EditSequencePhase(sequence, -1)) AbandonCreation(sequence, previous);
}

// A sequence that did not come into being keeps no name; the page shows what it showed before.
void TSequencePage::AbandonCreation(int sequence, int previousSequence) {
  if (!SequenceName(sequence).isEmpty()) WriteSequenceName(sequence, QString());
  DataModule().SelectSequence(uint8_t(previousSequence));
  // The previous number may be kNoSequence if the page was empty; the refresh then finds no rows
  // for it and hides the panel or takes the first tab.
  RefreshSequencePage(previousSequence);
}

void TSequencePage::RinominaClick() {
  // Also covers kNoSequence, since SequenceCount is at most 255.
  if (DataModule().SelectedSequence >= SequenceCount()) return;
  NameSequence();
  RefreshSequencePage(DataModule().SelectedSequence);
}

void TSequencePage::ActionProgramSequenzaDeleteExecute() {
  TNauriDataModule& module = DataModule();
  const int rows = module.GetSequenceRowCount();
  if (rows == 0) return;
  if (qyl::Prompt().AskWithDefault(qyl::PromptIcon::Question, Text(kTextDeleteSequence), Text(kCaptionSequences),
                                   qyl::pbYes | qyl::pbNo, qyl::pbNo) != qyl::pbYes)
    return;
  const HourGlass busy;
  // Deletion starts from the selected step, so the first is selected to remove the whole sequence.
  // The count passed on includes linked rows.
  module.SelectSequenceStep(0);
  module.DeleteSequenceStep(rows, false);
  RefreshSequencePage(0);
}

void TSequencePage::ActionStepInsertExecute() {
  TNauriDataModule& module = DataModule();
  const int current = module.SelectedSequenceStep;
  // Selects the place after the former phase: from step 1 the selection goes to step 2, grid row
  // 3. After a cancelled dialog it stays where it was.
  if (EditSequencePhase(kNoSequence, -1)) module.SelectSequenceStep(current + 1);
  SelectPhaseRow(module.SelectedSequenceStep + 1);
}

void TSequencePage::ActionStepModifyExecute() {
  TNauriDataModule& module = DataModule();
  const int current = module.SelectedSequenceStep;
  if (current < 0) return;
  const int first = module.GetSequenceStepRow(current);
  const int main = first + module.GetStepLinkedRowCount(first);
  // A phase with live data opens in the dialog with its own mode. For a dead one the dialog gets
  // -1 instead of a mode.
  if (module.HasSequenceStepLiveData(main))
    EditSequencePhase(module.SelectedSequence, Field(main, SequenceStep::kMode));
  else
    EditSequencePhase(kNoSequence, -1);
  module.SelectSequenceStep(current);
  SelectPhaseRow(current + 1);
}

void TSequencePage::ActionStepDeleteExecute() {
  TNauriDataModule& module = DataModule();
  const int rows = module.GetSequenceRowCount();
  // The last row takes the sequence with it, so the question about the whole sequence replaces the
  // one about the phase.
  if (rows == 1) {
    ActionProgramSequenzaDeleteExecute();
    return;
  }
  if (rows == 0 || module.SelectedSequenceStep < 0) return;
  if (qyl::Prompt().AskWithDefault(qyl::PromptIcon::Question, Text(kTextDeletePhase), Text(kCaptionDeletePhase),
                                   qyl::pbYes | qyl::pbNo, qyl::pbNo) != qyl::pbYes)
    return;
  const HourGlass busy;
  module.DeleteSequenceStep(1, false);
  RefreshSequencePage(module.SelectedSequence);
}

void TSequencePage::ActionStepUpExecute() {
  TNauriDataModule& module = DataModule();
  const int current = module.SelectedSequenceStep;
  if (current < 1) return;
  module.MoveSequenceStep(current - 1);
  FillGrid();
  // Grid rows are one ahead of steps: step 2 moved up becomes step 1, which is grid row 2, the old
  // step number.
  SelectPhaseRow(current);
}

void TSequencePage::ActionStepDownExecute() {
  TNauriDataModule& module = DataModule();
  const int current = module.SelectedSequenceStep;
  if (current < 0 || current + 1 >= PhaseCount()) return;
  module.MoveSequenceStep(current + 1);
  FillGrid();
  // Step 2 moved down becomes step 3, which is grid row 4.
  SelectPhaseRow(current + 2);
}

bool TSequencePage::EditSequencePhase(int sequence, int kind) {
  if (sequence == kNoSequence) sequence = DataModule().SelectedSequence;
  // Tested after the substitution, because the selected sequence can itself be kNoSequence.
  if (sequence < 0 || sequence >= SequenceCount()) {
    qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, Text(kTextNoFreeSequence), Text(kCaptionSequences));
    return false;
  }
  TFormFaseSequenza dialog(DataModule(), sequence, kind);
  if (qyl::Prompt().RunDialog(dialog) != QDialog::Accepted) return false;
  // Refreshes after acceptance alone; a cancelled dialog leaves the page as it was, and a caller
  // creating a sequence has to undo its own preparations.
  RefreshSequencePage(sequence);
  return true;
}

// Row numbers beyond the table count as live, so they are neither looked up nor coloured as dead.
bool TSequencePage::IsLiveRow(int row) const { return row >= TableRows() || DataModule().HasSequenceStepLiveData(row); }

bool TSequencePage::SequenceHasDeadPhases(int sequence) {
  if (!HasRows(sequence)) return false;
  for (int row = DataModule().FindSequenceStart(uint8_t(sequence));
       row < TableRows() && Field(row, SequenceStep::kSequence) == sequence; ++row)
    if (!DataModule().HasSequenceStepLiveData(row)) return true;
  return false;
}

void TSequencePage::CheckInvalidPhases() {
  TNauriDataModule& module = DataModule();
  const QTabBar& tabs = *ui_->TabControlProgCons;
  if (tabs.count() == 0) return;
  const int sequence = TabRow(tabs, tabs.currentIndex());
  // A quick way out before the phases are walked. A dead phase whose mode is not pkInvalid passes
  // this test but brings up no dialog; its colour alone marks it.
  if (!SequenceHasDeadPhases(sequence)) return;
  std::vector<int> invalid;
  int first = module.FindSequenceStart(uint8_t(sequence));
  for (int phase = 0, phases = PhaseCount(); phase < phases && first < TableRows(); ++phase) {
    const int main = first + module.GetStepLinkedRowCount(first);
    if (main >= TableRows() || Field(main, SequenceStep::kSequence) != sequence) break;
    if (Field(main, SequenceStep::kMode) == pkInvalid) invalid.push_back(phase);
    first = main + 1;
  }
  if (invalid.empty()) return;
  TFormFasiNonValide dialog;
  switch (qyl::Prompt().RunDialog(dialog)) {
    case TFormFasiNonValide::DeleteSequence:
      if (const int rows = module.GetSequenceRowCount(); rows > 0) {
        const HourGlass busy;
        module.SelectSequenceStep(0);
        module.DeleteSequenceStep(rows, false);
        RefreshSequencePage(0);
      }
      return;
    case TFormFasiNonValide::DeletePhases:
      // Goes from the last phase to the first, because a deletion shifts the numbers of the later
      // ones: with 1 and 3 invalid, deleting 1 first would turn 3 into 2.
      for (auto phase = invalid.rbegin(); phase != invalid.rend(); ++phase) {
        module.SelectSequenceStep(*phase);
        const int rows = module.GetSequenceRowCount();
        if (rows == 1) {
          ActionProgramSequenzaDeleteExecute();
          break;
        }
        if (rows == 0) break;
        const HourGlass busy;
        module.DeleteSequenceStep(1, false);
      }
      RefreshSequencePage(module.SelectedSequence);
      return;
    default:
      return;
  }
}

// Dead phases are maroon, or red when selected in the focused grid. Liveness is judged on the
// phase's main row, reached from the first row kept in the grid's object.
TSequencePage::TCellLook TSequencePage::CellLook(int row, int state) const {
  const TStringGrid& grid = *ui_->StringGridProgrammiConsecutivi;
  const int first = grid.Objects(0, row);
  const bool live = row == 0 || IsLiveRow(first + DataModule().GetStepLinkedRowCount(first));
  if (!(state & gdSelected)) {
    if (row == 0) return {clTeal, clBlack};
    return live ? TCellLook{kGridColor, clBlack} : TCellLook{clMaroon, kGridColor};
  }
  if (grid.hasFocus()) return {live ? clNavy : clRed, kGridColor};
  return live ? TCellLook{clInactiveCaption, clBlack} : TCellLook{clMaroon, kGridColor};
}

void TSequencePage::StringGridProgrammiConsecutiviDrawCell(QPainter& painter, int col, int row, const QRect& rect,
                                                           int state) {
  // The blank row of an empty sequence carries object 0, which would otherwise be read as table
  // row 0.
  if (DataModule().GetSequenceRowCount() == 0) return;
  const TStringGrid& grid = *ui_->StringGridProgrammiConsecutivi;
  const TCellLook look = CellLook(row, state);
  // The other cells of the selected row get a black frame; the current cell is filled without one.
  if ((state & gdSelected) && col != grid.Col()) {
    painter.setPen(Qt::black);
    painter.setBrush(ToQColor(look.brush));
    // An outline drawn with a one-pixel pen reaches one pixel past the rectangle on the right and
    // below, hence the smaller size.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
  } else {
    painter.fillRect(rect, ToQColor(look.brush));
  }
  painter.setPen(qyl::forms::Readable(ToQColor(look.font), ToQColor(look.brush)));
  painter.drawText(rect, Qt::AlignCenter, grid.Cells(col, row));
}

void TSequencePage::TabControlProgConsDrawTab(QPainter& painter, int index, const QRect& rect) {
  QTabBar& tabs = *ui_->TabControlProgCons;
  const bool dead = SequenceHasDeadPhases(TabRow(tabs, index));
  const QString caption = qyl::forms::ProgramTabCaption(tabs.tabText(index), dead);
  // This runs inside the tab bar's paint event, and setTabText asks for another one; writing an
  // unchanged caption would keep the bar repainting.
  if (caption != tabs.tabText(index)) tabs.setTabText(index, caption);
  PaintRowTab(painter, tabs, index, rect, index == tabs.currentIndex(), dead, Host().SmallImages(), kDeadImage);
}
