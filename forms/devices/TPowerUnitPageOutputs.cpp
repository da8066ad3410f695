// The outputs grid of the power-unit page: drawing, selecting, the pop-up menu and the manual,
// summer-function and black-out commands.
#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "datamodule/ItemInt.h"
#include "datamodule/TNauriDataModule.h"
#include "forms/common/GridPopup.h"
#include "forms/common/TColor.h"
#include "forms/common/TImageList.h"
#include "forms/common/TStringGrid.h"
#include "tag/Tag.h"
#include "forms/devices/TPowerUnitPage.h"
#include "ui_TPowerUnitPage.h"

using namespace qyl::devices;

namespace {

// Says where the bits of one table live, so that reading and writing can share the same lookup.
struct BitItem {
  BitTable table;
  const char* name;
  bool onMaster;  // a [unit][byte] matrix of the main unit; else a vector of the power unit
};
constexpr BitItem kBitItems[] = {
    {BitTable::Manual, "UsciteManuale", true},
    {BitTable::ManualState, "StatoUsciteManuale", true},
    {BitTable::Summer, "UsciteEstivo", false},
    {BitTable::SummerState, "StatoUsciteEstivo", false},
    {BitTable::OldBlackOut, "UsciteBlackOut", false},
    {BitTable::OldBlackOutState, "StatoUsciteBlackOut", false},
    {BitTable::OldInBlackOut, "UsciteInBlackOut", false},
};

const BitItem& BitItemOf(BitTable table) {
  for (const BitItem& item : kBitItems)
    if (item.table == table) return item;
  // A table that is not listed falls back to the first entry, the manual outputs, so a new
  // BitTable value needs its own entry above.
  return kBitItems[0];
}

}  // namespace

// The byte of the bit table that holds the output's bit, -1 when the table has none for it.
int TPowerUnitPage::BitTableByte(BitTable table, int output) {
  const BitItem& bits = BitItemOf(table);
  TMsBaseData* item = Item(bits.onMaster ? DataModule().Master : DataModule().Ciabatta, bits.name);
  if (!item->GetDefined()) return -1;
  const int element = output / 8;
  if (element >= item->GetDetectedDimensionX()) return -1;
  if (!bits.onMaster) return ItemInt(item->GetVectorElement(element));
  const int unit = DataModule().SelectedPowerUnit;
  // In the main unit's matrices the X dimension counts the bytes and the Y dimension the units.
  if (unit >= item->GetDetectedDimensionY()) return -1;
  return ItemInt(item->GetMatrixElement(unit, element));
}

// Reads the whole byte, changes one bit and writes it back, which leaves the other seven outputs
// alone. For output 10 the bit is 4: setting it turns 1 into 5, clearing it turns 5 into 1.
// Returns false without writing when the table has no byte for the output.
bool TPowerUnitPage::ChangeBit(BitTable table, int output, bool set) {
  const int value = BitTableByte(table, output);
  if (value < 0) return false;
  const int bit = 1 << (output % 8);
  const int changed = set ? value | bit : value & ~bit;
  const BitItem& bits = BitItemOf(table);
  TMsBaseData* item = Item(bits.onMaster ? DataModule().Master : DataModule().Ciabatta, bits.name);
  if (bits.onMaster)
    item->SetMatrixElement(DataModule().SelectedPowerUnit, output / 8, changed);
  else
    item->SetVectorElement(output / 8, changed);
  return true;
}

OutputBits TPowerUnitPage::BitsOf(int output) {
  const auto bit = [this, output](BitTable table) {
    const int value = BitTableByte(table, output);
    // The test for -1 is essential: all bits of -1 are set, so a missing table would otherwise
    // read as on.
    return value >= 0 && (value >> (output % 8)) & 1;
  };
  OutputBits bits;
  bits.manual = bit(BitTable::Manual);
  bits.manualOn = bit(BitTable::ManualState);
  bits.summer = bit(BitTable::Summer);
  bits.summerOn = bit(BitTable::SummerState);
  // A defined ProgrammiBlackOut table takes the place of the three old black-out bit tables, and
  // only one of the two groups is read.
  bits.blackOutTable = Item(DataModule().Master, "ProgrammiBlackOut")->GetDefined();
  if (bits.blackOutTable) {
    bits.blackOutProgram = FindBlackOutProgram(output) >= 0;
    bits.inBlackOut = DataModule().IsOutputInBlackOut(output);
  } else {
    bits.oldBlackOut = bit(BitTable::OldBlackOut);
    bits.oldInBlackOut = bit(BitTable::OldInBlackOut);
    bits.oldBlackOutOff = bit(BitTable::OldBlackOutState);
  }
  return bits;
}

// The state pictures are worked out from the data module at every painting and not kept in the
// cells. That is why commands only need to update the viewport to show their result.
void TPowerUnitPage::StringGridUsciteDrawCell(QPainter& painter, int col, int row, const QRect& rect, int state) {
  const TStringGrid& grid = *ui_->StringGridUscite;
  const QPalette& palette = grid.palette();
  const QString text = grid.Cells(col, row);
  if (state & gdFixed) {
    painter.fillRect(rect, grid.FixedColor());
    painter.setPen(palette.color(QPalette::Base));
    painter.drawText(rect, Qt::AlignCenter, text);
    return;
  }
  const int outputs = qyl::forms::Tag(&grid);
  const TGridRect selection = grid.Selection();
  // Only the current column is highlighted, which is also the column the commands act on.
  const bool highlighted = col == grid.Col() && row >= selection.Top && row <= selection.Bottom && row <= outputs;
  QColor textColor = palette.color(QPalette::Text);
  if (highlighted) {
    const QColor fill = grid.hasFocus() ? QColor(255, 255, 168) : qyl::forms::ToQColor(qyl::forms::clInactiveCaption, palette);
    // Within the selected range the focused cell is filled, while the others get just a frame.
    if (state & gdFocused) {
      painter.fillRect(rect, fill);
    } else {
      painter.fillRect(rect, palette.color(QPalette::Base));
      painter.setPen(Qt::black);
      // Shrunk by one pixel because drawRect with a one-pixel pen paints one pixel beyond the
      // rectangle's width and height.
      painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
  } else {
    painter.fillRect(rect, row > outputs ? qyl::forms::ToQColor(qyl::forms::cl3DLight, palette) : palette.color(QPalette::Base));
  }
  if (UnitIsValid() && row <= outputs) {
    // Row 1 is output 0, as row 0 holds the titles.
    const OutputPicture picture = PictureOf(col, BitsOf(row - 1));
    if (picture.index >= 0) {
      const TImageList& images = Host().SmallImages();
      QPixmap pixmap = images.Picture(picture.index);
      if (!picture.enabled) pixmap = QIcon(pixmap).pixmap(images.Size(), QIcon::Disabled);
      painter.drawPixmap(rect.x() + (rect.width() - images.Width()) / 2, rect.y() + (rect.height() - images.Height()) / 2,
                         pixmap);
    }
  }
  // The frame may have left the pen black, so it is set again for the text.
  painter.setPen(textColor);
  painter.drawText(rect.adjusted(0, 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop, text);
}

// With four outputs, rows 0 to 4 pass and row 5 onwards is refused. The column does not matter.
bool TPowerUnitPage::StringGridUsciteSelectCell(int, int row) const {
  return row <= qyl::forms::Tag(ui_->StringGridUscite);
}

// A double click on a column title selects that column for all outputs of the unit; elsewhere it
// does nothing.
void TPowerUnitPage::StringGridUsciteDblClick(int col, int row) {
  if (row != 0 || col < 1) return;
  TStringGrid& grid = *ui_->StringGridUscite;
  const int outputs = qyl::forms::Tag(&grid);
  if (outputs > 0) grid.SelectRange({col, 1, col, outputs});
}

// Called for a right click, before the menu opens. A click inside the selection keeps it, so a
// command can run on the whole range; a click outside moves the selection to that cell.
void TPowerUnitPage::StringGridUsciteMouseDown(int col, int row) {
  TStringGrid& grid = *ui_->StringGridUscite;
  if (row < 1 || row > qyl::forms::Tag(&grid) || col < 1) return;
  const TGridRect selection = grid.Selection();
  const bool inside = col >= selection.Left && col <= selection.Right && row >= selection.Top && row <= selection.Bottom;
  if (!inside) grid.SelectCell(col, row);
}

bool TPowerUnitPage::StringGridUsciteKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  TStringGrid& grid = *ui_->StringGridUscite;
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // The menu opens at the lowest selected row, but not below the unit's last output.
    const int bottom = std::min(grid.Selection().Bottom, qyl::forms::Tag(&grid));
    qyl::forms::PopupAtCell(*PopupMenuUscite, grid, grid.Col(), bottom);
    return true;
  }
  // Taking these keys while Shift is held stops the range from growing over several columns.
  // Without Shift they go on to the grid and move the current cell.
  const bool sideways = key == Qt::Key_End || key == Qt::Key_Home || key == Qt::Key_Left || key == Qt::Key_Right;
  return (modifiers & Qt::ShiftModifier) && sideways;
}

bool TPowerUnitPage::eventFilter(QObject* watched, QEvent* event) {
  TStringGrid& grid = *ui_->StringGridUscite;
  if (watched == &grid && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    return StringGridUsciteKeyDown(key->key(), key->modifiers());
  }
  if (watched == grid.viewport() && event->type() == QEvent::MouseButtonPress) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::RightButton) {
      const QModelIndex index = grid.indexAt(mouse->position().toPoint());
      if (index.isValid()) StringGridUsciteMouseDown(index.column(), index.row());
      // The press is swallowed even outside the cells, so the grid's own handling cannot change
      // the selection that was just settled.
      return true;
    }
  }
  if (watched == ui_->StringGridTimer && event->type() == QEvent::KeyPress)
    return StringGridTimerKeyPress(static_cast<QKeyEvent*>(event)->key());
  return TDevicePage::eventFilter(watched, event);
}

void TPowerUnitPage::PopupMenuUscitePopup() {
  const TStringGrid& grid = *ui_->StringGridUscite;
  const TGridRect selection = grid.Selection();
  const bool blackOutTable = Item(DataModule().Master, "ProgrammiBlackOut")->GetDefined();
  PopupItems items;
  // The third argument tells whether exactly one row is selected.
  if (!PopupItemsOf(grid.Col(), blackOutTable, selection.Top == selection.Bottom, items)) return;
  ui_->ActionBlackOutModify->setVisible(items.blackOutModify);
  ui_->ActionOutOn->setVisible(items.on);
  ui_->ActionOutOff->setVisible(items.off);
  ui_->ActionOutRestore->setVisible(items.restore);
  ui_->ActionOutRestore->setText(Text(items.restoreCaption));
}

void TPowerUnitPage::ActionOutOnExecute() { RunOutputCommand(OutputCommand::On); }

void TPowerUnitPage::ActionOutOffExecute() { RunOutputCommand(OutputCommand::Off); }

void TPowerUnitPage::ActionOutRestoreExecute() { RunOutputCommand(OutputCommand::Restore); }

// Runs the command on each selected output of the current column. The black-out column works on
// the program table when the main unit has one; all other cases become bit writes. Restore has no
// effect on the program table.
void TPowerUnitPage::RunOutputCommand(OutputCommand command) {
  if (!UnitIsValid()) return;
  TStringGrid& grid = *ui_->StringGridUscite;
  const TGridRect selection = grid.Selection();
  const int column = grid.Col();
  // Limits the range to real outputs: with rows 2 to 6 selected and four outputs, rows 2 to 4 are
  // handled, which are outputs 1 to 3. The loop's start skips the title row in the same way.
  const int last = std::min(selection.Bottom, qyl::forms::Tag(&grid));
  const bool blackOutTable = column == ocBlackOut && Item(DataModule().Master, "ProgrammiBlackOut")->GetDefined();
  // Set before the loop because ChangeBit writes the summer and old black-out bits through
  // Ciabatta.
  DataModule().Ciabatta->SetSelectedAddress(DataModule().SelectedPowerUnitAddress);
  for (int row = std::max(selection.Top, 1); row <= last; ++row) {
    const int output = row - 1;
    if (!blackOutTable) {
      for (const BitWrite& write : BitWritesOf(column, command)) ChangeBit(write.table, output, write.set);
    } else if (command == OutputCommand::On) {
      // Stops at the first output that finds no free row, so the table-full message appears once
      // and not for each remaining output. Programs added before that stay.
      if (!AddBlackOutProgram(output)) break;
    } else if (command == OutputCommand::Off) {
      DeleteBlackOutPrograms(output);
    }
  }
  grid.viewport()->update();
}
