// The system view's grid of the dosing-pump modules: one row per module, one cell per pump with
// its state code.
#include <QPainter>

#include "data/TMsBaseData.h"
#include "datamodule/ItemCatalogue.h"
#include "datamodule/TNauriDataModule.h"
#include "forms/common/TColor.h"
#include "forms/main/StateGridCells.h"
#include "forms/main/TSystemViewPage.h"
#include "ui_TSystemViewPage.h"

namespace {

// Every bit of -1 is set, so an unread code would pass both the flag and the mask tests below; it
// must be compared as a whole before any bit is looked at.
constexpr int kUnreadCode = -1;
// A read code packs two things: bit 7 says the pump runs, the low four bits hold its state. 0x82
// is a running pump in state 2.
constexpr int kRunningFlag = 0x80;
constexpr int kStateMask = 0x0F;
constexpr int kStateDisabled = 11;
constexpr int kUnreadPicture = 42;
struct TStatePicture {
  int state;
  int picture;
};
constexpr TStatePicture kStatePictures[] = {{2, 33}, {4, 49}, {kStateDisabled, 41}};

enum PumpHintText { txPumpName = 359, txPumpState = 166, txOn = 119, txOff = 120, txDisabled = 568 };

// The unread code goes first because -1 & 0x0F is 15, which would pass for a state. 0x84 masks to
// 4 and gives picture 49.
int PictureOf(int code) {
  if (code == kUnreadCode) return kUnreadPicture;
  for (const TStatePicture& entry : kStatePictures)
    if ((code & kStateMask) == entry.state) return entry.picture;
  // A state without an entry in the table yields -1 instead of a picture number.
  return -1;
}

}  // namespace

void TSystemViewPage::StringGridStatoPompeDrawCell(QPainter& painter, int col, int row, const QRect& rect, int state) {
  const TStringGrid& grid = *ui_->StringGridStatoPompe;
  if (state & gdFixed) return qyl::forms::DrawFixedStateCell(painter, grid, rect, col, row);
  const int code = grid.Objects(col, row);
  // Without the comparison an unread cell would be painted as running, since -1 has bit 7 set.
  const bool running = code != kUnreadCode && (code & kRunningFlag);
  painter.fillRect(rect, running ? qyl::forms::ToQColor(qyl::forms::clBlue) : grid.palette().color(QPalette::Base));
  qyl::forms::DrawCentredPicture(painter, Host().BigImages(), rect, PictureOf(code));
  qyl::forms::DrawStateCellText(painter, grid, rect, col, row);
}

// The hint over a pump's cell: its name, then its state (a pump not read shows "?"); none over a
// header or a pump without a name.
void TSystemViewPage::StringGridStatoPompeMouseMove(int x, int y) {
  TNauriDataModule& module = DataModule();
  if (!module.IsConnected()) return;
  TStringGrid& grid = *ui_->StringGridStatoPompe;
  const QModelIndex cell = grid.indexAt(QPoint(x, y));
  const int row = cell.row();
  const int col = cell.column();
  QString hint;
  TMsBaseData* modules = FindItem(*module.Master, "DefinizionePompe");
  const int pumpModule = row > 0 ? grid.Objects(0, row) : -1;
  // Outside the cells indexAt returns an invalid index with row and column -1, so these tests fail
  // and the hint stays empty.
  if (col > 0 && pumpModule >= 0 && pumpModule < modules->GetDetectedDimensionX()) {
    const QString name = module.GetElementName(static_cast<int>(modules->GetVectorField(pumpModule, 1)), col);
    const int code = grid.Objects(col, row);
    if (!name.isEmpty()) {
      // Disabled is tested before the running flag: 0x8B masks to 11 and reads as disabled
      // although bit 7 is set.
      QString stateText = QStringLiteral("?");
      if (code != kUnreadCode)
        stateText = Text((code & kStateMask) == kStateDisabled ? txDisabled : code & kRunningFlag ? txOn : txOff);
      hint = Text(txPumpName) + QStringLiteral(": ") + name + QLatin1Char('\n') + Text(txPumpState) +
             QStringLiteral(": ") + stateText;
    }
  }
  qyl::forms::ShowStateCellHint(grid, stateHintCell_, row, col, hint, QPoint(x, y));
}
