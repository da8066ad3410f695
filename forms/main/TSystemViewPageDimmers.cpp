// The light- and pump-dimmer grids of the system view: the polled channel states, their cells and
// the hint naming a channel.
#include <QPainter>
#include <algorithm>
#include <vector>

#include "data/TMsBaseData.h"
#include "datamodule/ItemCatalogue.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/layouts/DefinitionTables.h"
#include "forms/common/TColor.h"
#include "forms/common/TImageList.h"
#include "forms/main/DimmerStateCells.h"
#include "forms/main/StateGridCells.h"
#include "forms/main/TSystemViewPage.h"
#include "ui_TSystemViewPage.h"

using namespace qyl::mainwindow;

namespace {

// An index into the host's big images, drawn in place of text when a channel has no data.
constexpr int kNoDataPicture = 42;
constexpr int kTextTop = 2;

}  // namespace

// Lights and moons lie one after the other in both arrays. With 2 lights and 1 moon, columns 1 and
// 2 show the lights and column 3 the moon.
void TSystemViewPage::ShowLightDimmerStates(const int* flags, const int* levels, int lightCount, int moonCount) {
  if (IsShown())
    ShowChannelStates(*ui_->StringGridStatoDimmerLuce, DataModule().SelectedLightDimmer, flags, levels,
                      lightCount + moonCount);
}

void TSystemViewPage::ShowPumpDimmerStates(const int* flags, const int* levels, int pumpCount) {
  if (IsShown())
    ShowChannelStates(*ui_->StringGridStatoDimmerPompe, DataModule().SelectedPumpDimmer, flags, levels, pumpCount);
}

void TSystemViewPage::ShowChannelStates(TStringGrid& grid, int device, const int* flags, const int* levels, int count) {
  // A negative count would become a huge size, so it is taken as zero; ShowStates then updates no
  // column.
  std::vector<int> objects(static_cast<size_t>(std::max(count, 0)));
  // A cell holds one number, so flag and level are combined into one; ShowStates compares that
  // number to find changes.
  for (size_t c = 0; c < objects.size(); ++c) objects[c] = DimmerCellObject(flags[c], levels[c]);
  ShowStates(grid, device, objects.data(), count);
}

// Serves both dimmer grids. Painting a light channel can also show or hide LabelLuciDemo, unless
// its look says to leave the label unchanged.
void TSystemViewPage::StringGridStatoDimmerLuceDrawCell(TStringGrid& grid, QPainter& painter, int col, int row,
                                                        const QRect& rect, int state) {
  const QPalette& palette = grid.palette();
  if (state & gdFixed) {
    painter.fillRect(rect, grid.FixedColor());
    painter.setPen(qyl::forms::ToQColor(qyl::forms::clWindow, palette));
    painter.drawText(rect, Qt::AlignCenter, grid.Cells(col, row));
    return;
  }
  const TDimmerCellLook look = DimmerCellLook(grid.Objects(col, row));
  // A look without a colour of its own falls back to the palette's base colour.
  painter.fillRect(rect, look.background ? qyl::forms::ToQColor(*look.background) : palette.color(QPalette::Base));
  // Only light dimmers run the demonstration.
  if (&grid == ui_->StringGridStatoDimmerLuce && look.demoNote != TDemoNote::Unchanged)
    ui_->LabelLuciDemo->setVisible(look.demoNote == TDemoNote::Shown);
  if (look.noData) {
    const TImageList& images = Host().BigImages();
    // Centres the picture: one 16 pixels square in a cell of 60 by 24 starts 22 from the left and
    // 4 from the top.
    images.Draw(painter, rect.left() + (rect.width() - images.Width()) / 2,
                rect.top() + (rect.height() - images.Height()) / 2, kNoDataPicture);
    return;
  }
  painter.setPen(Qt::black);
  painter.drawText(rect.adjusted(0, kTextTop, 0, 0), Qt::AlignHCenter | Qt::AlignTop, look.text);
}

// The hint over a channel: its name and state; none over a header or a channel without a name.
void TSystemViewPage::StringGridStatoDimmerLuceMouseMove(TStringGrid& grid, int x, int y) {
  TNauriDataModule& module = DataModule();
  if (!module.IsConnected()) return;
  // Decides both the definition table to read and the form of the hint.
  const bool pumpGrid = &grid == ui_->StringGridStatoDimmerPompe;
  const QModelIndex cell = grid.indexAt(QPoint(x, y));
  QString hint;
  if (cell.row() > 0 && cell.column() > 0) {
    TMsBaseData* definitions = FindItem(*module.Master, pumpGrid ? "DefinizioneDimmerPompe" : "DefinizioneDimmerLuce");
    const int device = grid.Objects(0, cell.row());
    // The index was stored when the grid was filled, so it is checked against the table's present
    // size before the address is read.
    if (device >= 0 && device < definitions->GetDetectedDimensionX()) {
      const int address = static_cast<int>(definitions->GetVectorField(device, ModuleDefinition::kAddress));
      const QString name = module.GetElementName(address, cell.column());
      if (!name.isEmpty()) {
        // The state comes from the number stored in the cell, so the hint matches what the cell
        // shows; the outputs' hint asks the data module instead.
        hint = DimmerStateHint(pumpGrid, name, grid.Objects(cell.column(), cell.row()),
                               [this](int id) { return Text(id); });
      }
    }
  }
  // Both dimmer grids remember their hinted cell in the same field. An empty hint is passed on
  // too, so that the previous one goes away.
  qyl::forms::ShowStateCellHint(grid, stateHintCell_, cell.row(), cell.column(), hint, QPoint(x, y));
}
