// The main window's status bar.
#include <QPainter>

#include "TFormMain.h"
#include "TMsDevice.h"
#include "TNauriDataModule.h"
#include "TStatusBar.h"
#include "ui_TFormMain.h"

namespace {

const TStatusBar::Panel kDesignedPanels[] = {
    {380, {}, Qt::AlignLeft, false},
    {120, {}, Qt::AlignRight, true},
    {55, {}, Qt::AlignHCenter, false},
    {90, {}, Qt::AlignLeft, false},
    {70, {}, Qt::AlignLeft, true},
};

}  // namespace

void TFormMain::SetUpStatusBar() {
  TStatusBar& bar = *ui_->StatusBar;
  bar.Panels().assign(std::begin(kDesignedPanels), std::end(kDesignedPanels));
  for (TStatusBar::Panel& panel : bar.Panels()) panel.Width = scale_.Scale(panel.Width);
  bar.OnDrawPanel = [this](QPainter& painter, int panel, const QRect& rect) { StatusBarDrawPanel(painter, panel, rect); };
}

void TFormMain::StatusBarDrawPanel(QPainter& painter, int panel, const QRect& rect) {
  if (panel == spConnection) {
    painter.fillRect(rect, qylforms::ToQColor(members_.FStatusColor));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect, Qt::AlignCenter, ui_->StatusBar->Panels()[spConnection].Text);
  } else if (panel == spIcons) {
    painter.fillRect(rect, ui_->StatusBar->palette().color(QPalette::Window));
  }
}

void TFormMain::UpdateStatusTexts() {
  TStatusBar& bar = *ui_->StatusBar;
  bar.SetPanelText(spConnection, dataModule_.IsConnected() ? members_.FTextConnected : members_.FTextDisconnected);
  if (dataModule_.Master->DataLoaded) {
    const TDeviceProperties* main = dataModule_.Master->GetDeviceInstance(0);
    if (main)
      bar.SetPanelText(spVersion, QStringLiteral("%1: %2.%3").arg(members_.FTextVersion).arg(main->VersionHi).arg(main->VersionLo));
  }
  bar.update();
}

void TFormMain::ClearBlinkList(uint8_t kind) {
  auto& list = members_.FBlinkList;
  std::erase_if(list, [kind](const TBlinkEntry& entry) { return kind == 0 || entry.Kind == kind; });
  members_.FBlinkListActive = !list.empty();
}
