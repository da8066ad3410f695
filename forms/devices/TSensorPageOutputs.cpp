// The outputs of the sensor page's programs: the grid of the current program's output links, its
// pop-up menu and the insert, duplicate, modify and delete actions with the link dialog.
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <functional>

#include "data/TMsBaseData.h"
#include "datamodule/ItemInt.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/layouts/SensorTables.h"
#include "forms/common/Contrast.h"
#include "forms/common/GridPopup.h"
#include "forms/common/TColor.h"
#include "forms/common/TImageList.h"
#include "forms/common/TStringGrid.h"
#include "forms/common/UnitOutputs.h"
#include "forms/devices/SensorOutputLinks.h"
#include "forms/devices/TFormSensoreA.h"
#include "forms/devices/TSensorPage.h"
#include "prompt/PromptService.h"
#include "ui_TSensorPage.h"

using namespace qyl::devices;
using namespace qyl::forms;

namespace {

constexpr int kTextOn = 119;
constexpr int kTextOff = 120;
constexpr int kTextTableFull = 258;
constexpr int kCaptionTableFull = 259;
constexpr int kTextConfirmDelete = 260;
constexpr int kCaptionConfirmDelete = 261;
// Only the analog grid has this column, which moves its on/off text to column 3; in the level grid
// that text is in column 2.
constexpr int kPictureColumn = 2;

// Hands the Enter keys a grid receives to the page.
class EnterKeyFilter : public QObject {
 public:
  // The parent owns the filter; passing the grid makes the filter end together with it.
  EnterKeyFilter(QObject* parent, std::function<bool(int)> handler) : QObject(parent), handler_(std::move(handler)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    // The handler's answer decides what happens to the key: true keeps it from the grid, false
    // lets the grid handle it as usual, so arrow keys still move the current line.
    return handler_(static_cast<QKeyEvent*>(event)->key());
  }

 private:
  std::function<bool(int)> handler_;
};

// What the grid draws of a cell without a painter: the fixed colour with the text, or the
// selection's colours.
void DrawPlainCell(const TStringGrid& grid, QPainter& painter, int col, int row, const QRect& rect, int state) {
  const QPalette& palette = grid.palette();
  const bool selected = state & gdSelected;
  // Fixed cells win over selected ones, here and in the text colour, so a selected line does not
  // recolour the grid's fixed cells.
  const QColor fill = (state & gdFixed) ? grid.FixedColor() : palette.color(selected ? QPalette::Highlight : QPalette::Base);
  painter.fillRect(rect, fill);
  const QColor text =
      palette.color((state & gdFixed) ? QPalette::ButtonText : selected ? QPalette::HighlightedText : QPalette::Text);
  painter.setPen(qyl::forms::Readable(text, fill));
  painter.drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, grid.Cells(col, row));
}

}  // namespace

void TSensorPage::ConnectOutputControls() {
  for (TStringGrid* grid : {ui_->StringGridUsciteSensoreA, ui_->StringGridUsciteSensoreD}) {
    const bool analog = grid == ui_->StringGridUsciteSensoreA;
    grid->setColumnCount(analog ? 4 : 3);
    // One heading row and one line; the line stays even when a program has no outputs.
    grid->setRowCount(2);
    grid->SetFixedColor(qyl::forms::ToQColor(qyl::forms::clTeal));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // One filter per grid, though both lead to the same handler, which finds the visible grid
    // itself.
    grid->installEventFilter(new EnterKeyFilter(grid, [this](int key) { return StringGridUsciteSensoreAKeyPress(key); }));
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in coordinates of the viewport, not of the grid's frame, so it is
    // mapped from the viewport to the screen.
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this, grid](const QPoint& at) { PopupMenuSensorA->popup(grid->viewport()->mapToGlobal(at)); });
    // Another current line can mean another link or none, so the action states are worked out
    // again.
    connect(grid, &TStringGrid::cellSelected, this, &TSensorPage::PopupMenuSensorAPopup);
  }
  TStringGrid& analog = *ui_->StringGridUsciteSensoreA;
  analog.SetCellPainter([this, &analog](QPainter& painter, int col, int row, const QRect& rect, int state) {
    // The plain cell goes first because it fills the whole rectangle and would cover the picture.
    DrawPlainCell(analog, painter, col, row, rect, state);
    StringGridUsciteSensoreADrawCell(painter, col, row, rect, state);
  });
  // Each action is the default of two buttons, one per page, so a single setEnabled call reaches
  // both.
  const std::pair<QToolButton*, QAction*> buttons[] = {
      {ui_->ButtonSensorInsertA, ui_->ActionSensorInsert},    {ui_->ButtonSensorDuplicateA, ui_->ActionSensorDuplicate},
      {ui_->ButtonSensorModifyA, ui_->ActionSensorModify},    {ui_->ButtonSensorDeleteA, ui_->ActionSensorDelete},
      {ui_->ButtonSensorInsertD, ui_->ActionSensorInsert},    {ui_->ButtonSensorDuplicateD, ui_->ActionSensorDuplicate},
      {ui_->ButtonSensorModifyD, ui_->ActionSensorModify},    {ui_->ButtonSensorDeleteD, ui_->ActionSensorDelete}};
  for (const auto& [button, action] : buttons) button->setDefaultAction(action);
  // The states are also set just before the menu opens, so they reflect the tables at that moment.
  connect(PopupMenuSensorA, &QMenu::aboutToShow, this, &TSensorPage::PopupMenuSensorAPopup);
  connect(ui_->ActionSensorInsert, &QAction::triggered, this, &TSensorPage::ActionSensorInsertExecute);
  connect(ui_->ActionSensorDuplicate, &QAction::triggered, this, &TSensorPage::ActionSensorDuplicateExecute);
  connect(ui_->ActionSensorModify, &QAction::triggered, this, &TSensorPage::ActionSensorModifyExecute);
  connect(ui_->ActionSensorDelete, &QAction::triggered, this, &TSensorPage::ActionSensorDeleteExecute);
}

// The program's links by their units' definitions, so the data module's selections stay.
void TSensorPage::FillProgramOutputs(TStringGrid& grid, int program) {
  // Keeps the grid's selection signal back while lines are rebuilt, since its handler would read a
  // half-filled grid.
  const UpdatingGuard guard(*this);
  TMsBaseData* links = Item(DataModule().Master, "UsciteProgrammiSensori");
  const int stateColumn = &grid == ui_->StringGridUsciteSensoreA ? 3 : 2;
  // Shrinking to the heading and one line drops the old lines; the remaining line must be cleared
  // by hand.
  grid.setRowCount(2);
  for (int col = 0; col < grid.columnCount(); ++col) {
    grid.SetCells(col, 1, QString());
    // A 0 here does not mean "no link", as row 0 is a valid table row. The line count kept in cell
    // (0, 0) tells whether a line is in use.
    grid.SetObjects(col, 1, 0);
  }
  int listed = 0;
  for (const int row : ProgramLinkRows(*links, program)) {
    ++listed;
    // The heading takes row 0, so line n needs n + 1 rows: the first link fits the two rows
    // present, the second raises the count to 3.
    if (listed >= grid.rowCount()) grid.setRowCount(listed + 1);
    grid.SetCells(0, listed, QString::number(listed));
    // The line remembers its UsciteProgrammiSensori row; the picture drawing and CurrentOutputLink
    // find the link through it.
    grid.SetObjects(0, listed, row);
    grid.SetCells(
        1, listed,
        LinkOutputText(DataModule(), ItemInt(links->GetVectorField(row, SensorProgramOutput::kOutput))));
    // The program field holds the program number together with flags, one for switching on and,
    // for the analog grid's picture, one for acting above.
    const bool on = ItemInt(links->GetVectorField(row, SensorProgramOutput::kProgram)) & SensorProgramOutput::kOnFlag;
    grid.SetCells(stateColumn, listed, Text(on ? kTextOn : kTextOff));
    // Puts the current line back on the link last inserted, copied or edited, since its line
    // number may have changed.
    if (row == sensorOutputRow_) grid.SelectCell(1, listed);
  }
  // The number of used lines must be stored before the action states are set, because
  // CurrentOutputLink checks the current line against it.
  grid.SetObjects(0, 0, listed);
  PopupMenuSensorAPopup();
}

void TSensorPage::StringGridUsciteSensoreADrawCell(QPainter& painter, int col, int row, const QRect& rect, int) {
  const TStringGrid& grid = *ui_->StringGridUsciteSensoreA;
  // Headings, other columns and the empty line of a program without outputs get no picture.
  if (col != kPictureColumn || row < 1 || row > grid.Objects(0, 0)) return;
  TMsBaseData* links = Item(DataModule().Master, "UsciteProgrammiSensori");
  const int link = grid.Objects(0, row);
  // A remembered row may lie beyond the table if the table has become smaller since the fill; it
  // is not read then.
  if (link >= links->GetDetectedDimensionX()) return;
  const bool above = ItemInt(links->GetVectorField(link, SensorProgramOutput::kProgram)) & SensorProgramOutput::kAboveFlag;
  const TImageList& pictures = Host().SmallImages();
  const QSize size = pictures.Picture(kPictureBelow).size();
  // Centres the picture: a 16 pixel wide one in a 40 pixel wide cell starts 12 pixels from the
  // left edge. The size of the "below" picture is used for both.
  pictures.Draw(painter, rect.x() + (rect.width() - size.width()) / 2, rect.y() + (rect.height() - size.height()) / 2,
                above ? kPictureAbove : kPictureBelow);
}

bool TSensorPage::StringGridUsciteSensoreAKeyPress(int key) {
  // Return and the keypad's Enter are separate keys in Qt, so both are tested.
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
  const TStringGrid& grid = OutputsGrid();
  qyl::forms::PopupAtCell(*PopupMenuSensorA, grid, 0, grid.Row());
  return true;
}

void TSensorPage::PopupMenuSensorAPopup() {
  // The states depend on the shown program, on whether the current line has a link of it, and on
  // whether the link table still has an unused row.
  const OutputActionStates states = SensorOutputActionStates(
      sensorProgramRow_, CurrentOutputLink() >= 0,
      FirstUnusedLinkRow(*Item(DataModule().Master, "UsciteProgrammiSensori"), ProgramCount()) >= 0);
  ui_->ActionSensorInsert->setEnabled(states.insert);
  ui_->ActionSensorDuplicate->setEnabled(states.duplicate);
  ui_->ActionSensorModify->setEnabled(states.modify);
  ui_->ActionSensorDelete->setEnabled(states.remove);
}

void TSensorPage::ActionSensorInsertExecute() {
  if (!ProgramTakesOutputs(sensorProgramRow_)) return;
  const int row = FirstFreeLinkRow(*Item(DataModule().Master, "UsciteProgrammiSensori"));
  // With no free row the message appears and nothing is written or refreshed.
  if (row < 0) return ShowOutputTableFull();
  RunOutputDialog(row);
  // Set before the refresh, because the grid fill looks for this row to make its line current.
  sensorOutputRow_ = row;
  RefreshSensorPage(sensorProgramRow_);
}

void TSensorPage::ActionSensorModifyExecute() {
  const int row = CurrentOutputLink();
  if (row < 0) return;
  // Remembered so that the refresh returns to the edited link. The refresh follows a cancelled
  // dialog too.
  sensorOutputRow_ = row;
  RunOutputDialog(row);
  RefreshSensorPage(sensorProgramRow_);
}

void TSensorPage::ActionSensorDeleteExecute() {
  const int row = CurrentOutputLink();
  if (row < 0) return;
  // No is the default answer, and anything but Yes leaves the link alone.
  if (qyl::Prompt().AskWithDefault(qyl::PromptIcon::Question, Text(kTextConfirmDelete), Text(kCaptionConfirmDelete),
                                   qyl::pbYes | qyl::pbNo, qyl::pbNo) != qyl::pbYes)
    return;
  // A link is deleted by marking its program field free; the table row stays in place, so the rows
  // of other links do not shift.
  Item(DataModule().Master, "UsciteProgrammiSensori")->SetVectorField(row, SensorProgramOutput::kProgram, SensorProgramOutput::kFree);
  // The freed row must not remain the current link, as a later insert may use it again.
  sensorOutputRow_ = -1;
  RefreshSensorPage(sensorProgramRow_);
}

// The copy takes its output first and its program, which marks it used, last; a cancelled dialog
// frees it again.
void TSensorPage::ActionSensorDuplicateExecute() {
  const int source = CurrentOutputLink();
  if (source < 0) return;
  TMsBaseData* links = Item(DataModule().Master, "UsciteProgrammiSensori");
  const int copy = FirstUnusedLinkRow(*links, ProgramCount());
  if (copy < 0) return ShowOutputTableFull();
  links->SetVectorField(copy, SensorProgramOutput::kOutput,
                        links->GetVectorField(source, SensorProgramOutput::kOutput));
  links->SetVectorField(copy, SensorProgramOutput::kProgram,
                        links->GetVectorField(source, SensorProgramOutput::kProgram));
  // By now the copy is a full link of the program, so the dialog starts from the source's output
  // and flags.
  const bool accepted = RunOutputDialog(copy);
  if (!accepted) links->SetVectorField(copy, SensorProgramOutput::kProgram, SensorProgramOutput::kFree);
  // After a cancelled dialog the source line becomes current again instead of the freed copy.
  sensorOutputRow_ = accepted ? copy : source;
  RefreshSensorPage(sensorProgramRow_);
}

TStringGrid& TSensorPage::OutputsGrid() {
  // Follows the page on show, so the shared actions work on the grid the user sees.
  // RefreshSensorPage therefore turns the page before it fills anything.
  const bool level = ui_->PageControlSensori->currentWidget() == ui_->TabSensoreLivello;
  return level ? *ui_->StringGridUsciteSensoreD : *ui_->StringGridUsciteSensoreA;
}

// The link of the grid's current line while it belongs to the current program, -1 without one.
int TSensorPage::CurrentOutputLink() {
  const TStringGrid& grid = OutputsGrid();
  const int line = grid.Row();
  if (line < 1 || line > grid.Objects(0, 0)) return -1;
  const int row = grid.Objects(0, line);
  TMsBaseData* links = Item(DataModule().Master, "UsciteProgrammiSensori");
  const int program = sensorProgramRow_;
  // The grid may still show lines from before a change of program or table, so the remembered row
  // is checked again before it is used.
  if (!ProgramTakesOutputs(program) || row >= links->GetDetectedDimensionX()) return -1;
  // The flags are masked off so that only the program number is compared; a link since freed or
  // given to another program yields -1.
  return (ItemInt(links->GetVectorField(row, SensorProgramOutput::kProgram)) &
          SensorProgramOutput::kProgramMask) == program
             ? row
             : -1;
}

int TSensorPage::ProgramCount() { return Item(DataModule().Master, "ProgrammiUscite")->GetDetectedDimensionX(); }

bool TSensorPage::RunOutputDialog(int row) {
  // The dialog gets the link's table row and the shown program, so the caller must have picked a
  // row within the table first.
  TFormSensoreA dialog(DataModule(), row, sensorProgramRow_, this);
  return qyl::Prompt().RunDialog(dialog) == QDialog::Accepted;
}

void TSensorPage::ShowOutputTableFull() {
  qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, Text(kTextTableFull), Text(kCaptionTableFull));
}
