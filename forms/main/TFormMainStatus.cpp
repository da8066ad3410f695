// The main window's status bar.
#include <QPainter>
#include <QToolTip>
#include <cmath>

#include "clock/Clock.h"
#include "connection/BusWork.h"
#include "datamodule/ItemCatalogue.h"
#include "data/TMsBaseData.h"
#include "datetime/DateTimeFormat.h"
#include "prompt/PromptService.h"
#include "texts/TextSource.h"
#include "forms/main/StatusIcons.h"
#include "forms/common/TImageList.h"
#include "forms/programs/TXYProgramsPage.h"

#include "forms/main/TFormMain.h"
#include "data/TMsDevice.h"
#include "datamodule/TNauriDataModule.h"
#include "forms/main/TStatusBar.h"
#include "ui_TFormMain.h"

namespace {

enum StatusText { txLockedProgram = 348, txTestMailCaption = 645, txTestMailSent = 648, txTestMailFailed = 649 };
enum TestMailStatus { tmIdle = 0, tmSent = 2, tmFailed = 3 };
constexpr uint64_t kTestMailTimeoutMs = 30000;
constexpr int kBalloonMs = 5000;
constexpr int kLockedProgramFlag = 256;
constexpr int kIconsLeft = 6;  // the first status icon's distance from its panel's left edge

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
  bar.OnMouseMove = [this](int x, int y) { StatusBarMouseMove(x, y); };
  connect(TimerMain, &QTimer::timeout, this, &TFormMain::TimerMainTimer);
}

void TFormMain::StatusBarDrawPanel(QPainter& painter, int panel, const QRect& rect) {
  if (panel == spConnection) {
    painter.fillRect(rect, qyl::forms::ToQColor(members_.FStatusColor));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect, Qt::AlignCenter, ui_->StatusBar->Panels()[spConnection].Text);
  } else if (panel == spIcons) {
    painter.fillRect(rect, ui_->StatusBar->palette().color(QPalette::Window));
    if (!dataModule_.IsConnected()) return;
    ClearBlinkList(TBlinkEntry::StatusIcon);
    QPoint position(rect.left() + kIconsLeft, rect.top() + (rect.height() - ImageListSmall->Height()) / 2);
    for (const TStatusIcon& icon : StatusIcons(members_.FStatusFlags)) {
      if (icon.hint == kLockedProgramFlag && members_.FStatusBalloonPending) {
        members_.FStatusBalloonPending = false;
        ShowLockedProgramBalloon(position);
      }
      if (!icon.blinks) {
        DrawStatusIcon(painter, icon.image, position);
        continue;
      }
      // A blinking icon shows in the on phase of the main timer only.
      if (members_.FBlinkPhase) ImageListSmall->Draw(painter, position.x(), position.y(), icon.image);
      AddBlinkingStatusIcon(icon.image, position);
    }
  }
}

void TFormMain::DrawStatusIcon(QPainter& painter, int image, QPoint& position) {
  ImageListSmall->Draw(painter, position.x(), position.y(), image);
  position.rx() += StatusIconStep(ImageListSmall->Width());
}

void TFormMain::AddBlinkingStatusIcon(int image, QPoint& position) {
  if (image < 0 || image >= ImageListSmall->Count()) return;
  TBlinkEntry entry;
  entry.Kind = TBlinkEntry::StatusIcon;
  entry.ImageIndex = image;
  entry.X = position.x();
  entry.Y = position.y();
  members_.FBlinkList.push_back(entry);
  members_.FBlinkListActive = true;
  position.rx() += StatusIconStep(ImageListSmall->Width());
}

int TFormMain::StatusIconUnderX(int x) const {
  return ::StatusIconUnderX(members_.FStatusFlags, x, ImageListSmall->Width());
}

// Announces the program locked during the last refresh beside its icon, for five seconds. Shown
// once the paint that found it is over.
void TFormMain::ShowLockedProgramBalloon(QPoint iconPosition) {
  TStatusBar* bar = ui_->StatusBar;
  const QString text = QStringLiteral("<b>%1</b><br>%2").arg(qyl::Text(txLockedProgram).toHtmlEscaped(),
                                                            StatusFlagText(kLockedProgramFlag).toHtmlEscaped());
  QMetaObject::invokeMethod(
      this, [bar, iconPosition, text] { QToolTip::showText(bar->mapToGlobal(iconPosition), text, bar, {}, kBalloonMs); },
      Qt::QueuedConnection);
}

// The hint of the status icon under the mouse, or the controller's date over the time panel,
// shown at once.
void TFormMain::StatusBarMouseMove(int x, int y) {
  TStatusBar& bar = *ui_->StatusBar;
  const QRect icons = bar.PanelRect(spIcons);
  const int flag = icons.contains(x, y) ? StatusIconUnderX(x - icons.left()) : kNoStatusHint;
  QString hint;
  if (flag != kNoStatusHint)
    hint = StatusFlagText(flag);
  else if (bar.PanelRect(spTime).contains(x, y) && dataModule_.IsConnected())
    hint = qyl::forms::FormatDateTime(QStringLiteral("dddddd"), ToQDateTime(dataModule_.GetControllerDate()));
  if (hint == bar.toolTip()) return;
  bar.setToolTip(hint);
  if (hint.isEmpty())
    QToolTip::hideText();
  else
    QToolTip::showText(bar.mapToGlobal(QPoint(x, y)), hint, &bar);
}

// The save it supervises talks to the bus: never in the middle of bus work that lets events through.
void TFormMain::TimerMainTimer() {
  BlinkStep();
  if (!qyl::connection::BusWorkUnderWay()) SuperviseSave();
}

void TFormMain::BlinkStep() {
  if (!members_.FBlinkListActive) return;
  members_.FBlinkPhase = !members_.FBlinkPhase;
  bool icons = false;
  for (const TBlinkEntry& entry : members_.FBlinkList) {
    if (entry.Kind == TBlinkEntry::StatusIcon)
      icons = true;
    else if (entry.Target)
      entry.Target->setVisible(members_.FBlinkPhase);
  }
  if (icons) ui_->StatusBar->update(ui_->StatusBar->PanelRect(spIcons));
}

void TFormMain::RefreshStatus(int flags, bool lockedNow) {
  if (!dataModule_.IsConnected()) return;
  ui_->StatusBar->SetPanelText(spTime, qyl::forms::FormatDateTime(QStringLiteral("tt"), ToQDateTime(dataModule_.GetControllerTime())));
  if (flags != members_.FStatusFlags || lockedNow) {
    members_.FStatusBalloonPending = lockedNow;
    members_.FStatusFlags = flags;
    const int icons = int(StatusIcons(flags).size());
    ui_->StatusBar->SetPanelContentWidth(spIcons, icons ? kIconsLeft + icons * StatusIconStep(ImageListSmall->Width()) : 0);
    ui_->StatusBar->update();
  }
  if (lockedNow && ui_->PageControl->currentWidget() == ui_->TabProgrammiXY) XYProgramsPage->RefreshLockStates();
  WatchTestMail();
  // Leave the page of a module whose status cannot be read.
  QWidget* page = ui_->PageControl->currentWidget();
  if ((dataModule_.EthernetStatusFailed && page == ui_->TabEthernet) || (dataModule_.SmsStatusFailed && page == ui_->TabSMS))
    ApplyLanguage();
}

// The test mail the Ethernet page asked for: its result as the module reports it, or a failure
// once the module has not answered for 30 s. A time-out is reported once and ends the watch. While
// another box is open the watch waits, so that its result never opens over that box.
void TFormMain::WatchTestMail() {
  if (members_.FTestMailTick == 0 || qyl::OpenPromptCount() > 0) return;
  if (qyl::CurrentClock().TickMs() > members_.FTestMailTick + kTestMailTimeoutMs) {
    EndTestMail();
    qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, qyl::Text(txTestMailFailed), qyl::Text(txTestMailCaption));
    return;
  }
  TMsBaseData* status = FindItem(*dataModule_.ModuloEthernet, "TestMailStatus");
  if (!status || !status->LoadCurrentDeviceData()) return;
  switch (static_cast<int>(status->GetValue())) {
    case tmSent:
      EndTestMail();
      qyl::Prompt().ShowMessage(qyl::PromptIcon::Information, qyl::Text(txTestMailSent), qyl::Text(txTestMailCaption));
      break;
    case tmFailed:
      EndTestMail();
      qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, qyl::Text(txTestMailFailed), qyl::Text(txTestMailCaption));
      break;
    case tmIdle:
      EndTestMail();
      break;
    default:
      break;  // still sending
  }
}

// The Ethernet page's test-mail button and label, once that page exists.
void TFormMain::EndTestMail() {
  members_.FTestMailTick = 0;
  if (auto* label = findChild<QWidget*>(QStringLiteral("LabelTestMail"))) label->hide();
  if (auto* button = findChild<QWidget*>(QStringLiteral("ButtonTestMail"))) button->setEnabled(true);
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

void TFormMain::ClearBlinkList(uint8_t kind) { members_.ClearBlinkList(kind); }
