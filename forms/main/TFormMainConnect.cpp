// Connecting and disconnecting the system from the main window.
#include <QApplication>

#include "datamodule/ItemCatalogue.h"
#include "forms/main/PageTable.h"
#include "forms/main/StartupLog.h"
#include "forms/main/TFormMain.h"
#include "forms/common/TDevicePage.h"
#include "forms/main/TSensorChartPage.h"
#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "datamodule/TNauriDataModule.h"
#include "settings/TQylRegistryData.h"
#include "forms/main/TStatusBar.h"
#include "connection/TQylMsConnection.h"
#include "prompt/PromptService.h"
#include "texts/TextSource.h"
#include "ui_TFormMain.h"

namespace {

constexpr int kBaudRate = 9600;
// Curve length taken when the system defines no reference curves or reports no columns for them.
constexpr int kDefaultCurvePoints = 12;

// The numbers go to the data module's Connect as they are, so they can't be renumbered here alone.
// cmSilent skips the port search and the baud rate.
enum ConnectMode { cmAdopt = 0, cmConnect = 2, cmSilent = 3 };

enum ConnectText { txSystemConnection = 47, txControllerInBootLoader = 1021 };

}  // namespace

// Success is read from IsConnected and not from ConnectSystem's result, which is also false when
// the link stands but the master's data is not loaded.
void TFormMain::ActionConnettiExecute() {
  ui_->PageControl->setCurrentWidget(ui_->TabDisconnesso);
  ConnectSystem(cmConnect);
  if (dataModule_.IsConnected()) {
    qCInfo(lcStartup) << "connected";
    CheckSystemUpdates(false);
  } else if (dataModule_.ControllerInBootLoader()) {
    // The data module ends such a connection without a word, as File > Update system wants it
    // when it connects; asked by the user, the failure tells the way out.
    qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, qyl::Text(txControllerInBootLoader),
                              qyl::Text(txSystemConnection));
  }
}

// What the result means depends on the mode: cmAdopt reports whether the master lists a device,
// cmSilent is content with the bare link, and cmConnect wants the master's data loaded too. A
// failed Connect returns before the window is changed.
bool TFormMain::ConnectSystem(int mode) {
  TQylMsConnection& connection = *dataModule_.QylMsConnection;
  TQylRegistryData& settings = *dataModule_.QylRegistryData;
  connection.BusAccessEnabled = true;
  const int port = settings.GetIntData(QStringLiteral("Port"));
  // The setting counts ports from 0 and the connection from 1: a stored 2 opens port 3, and a port
  // 3 found below is stored as 2. A negative setting leaves the connection's port as it is.
  if (port >= 0) connection.SetPort(port + 1);
  // The order of the conditions matters: FindPort runs only when detection is on and the mode
  // isn't silent, and the setting is overwritten only when a port was found.
  if (settings.GetIntData(QStringLiteral("AutoDetectPort")) != 0 && mode != cmSilent && connection.FindPort())
    settings.SetIntData(QStringLiteral("Port"), connection.Port() - 1);
  if (mode != cmSilent) connection.SetBaudRate(kBaudRate);
  if (!dataModule_.Connect(static_cast<uint8_t>(mode))) return false;

  TMsDevice& master = *dataModule_.Master;
  if (mode == cmAdopt) return master.GetDeviceCount() > 0;
  // A silent connect without data leaves the window untouched; with data it goes on and updates
  // the window like cmConnect.
  if (mode == cmSilent && !master.DataLoaded) return true;
  members_.FStatusColor = qyl::forms::clLime;
  // The hint of the button that started this is stale now: its tool bar went inactive under the
  // wait box.
  ui_->StatusBar->clearMessage();
  ui_->StatusBar->SetPanelText(spConnection, members_.FTextConnected);
  ui_->ActionConnetti->setEnabled(false);
  ui_->ActionDisconnetti->setEnabled(true);
  // The window already shows the connection and offers to disconnect, but the file and page
  // actions stay as they were, since they need the data.
  if (!master.DataLoaded) return false;

  UpdateStatusTexts();
  for (QAction* action : {ui_->ActionCarica, ui_->ActionSalva, ui_->ActionSalvaConNome, ui_->ActionProgrammaLingue,
                          ui_->ActionInfoSistema})
    action->setEnabled(true);
  for (const TPageRow& row : PageTable()) {
    const TDevicePage* page = PageOf(row, *this);
    // A row without a page object has nobody to ask and is enabled outright.
    PageAction(row)->setEnabled(!page || page->IsOffered(row.pageId));
  }
  ui_->ActionAggiornaOnLine->setEnabled(false);
  dataModule_.SetRefreshMode(2);

  // Older main units lack the curves.
  TMsBaseData* curves = FindItem(master, "CurveRiferimenti");
  // The width is asked only of defined curves; 0 columns give 12 points, 20 columns give 20.
  const int columns = curves->GetDefined() ? curves->GetDetectedDimensionX() : 0;
  members_.FCurvePoints = columns > 0 ? columns : kDefaultCurvePoints;
  for (std::vector<double>& curve : members_.FCurveBuffer) curve.assign(members_.FCurvePoints, 0.0);
  EndTestMail();
  // With no file remembered, ActionSalva asks for a name until one is opened or saved in this
  // connection.
  connectionFile_.clear();
  ChartPage->ResetSensorChart();
  return true;
}

void TFormMain::ActionDisconnettiExecute() {
  if (ConfirmDisconnect()) DisconnectSystem();
}

void TFormMain::DisconnectSystem() {
  dataModule_.SetRefreshMode(0);
  dataModule_.Disconnect();
  dataModule_.UnloadUpdatePackage();
  // A save that waits for the module data is cancelled: nothing of a disconnected system is
  // written.
  if (members_.FSaveState == 1) members_.FSaveState = 3;
  dataModule_.CloseLoadProgress();

  members_.FStatusFlags = 0;
  members_.FStatusColor = qyl::forms::clRed;
  TStatusBar& bar = *ui_->StatusBar;
  bar.clearMessage();
  bar.SetPanelText(spConnection, members_.FTextDisconnected);
  bar.SetPanelText(spVersion, QString());
  bar.SetPanelText(spTime, QString());

  ui_->ActionConnetti->setEnabled(true);
  for (QAction* action : {ui_->ActionDisconnetti, ui_->ActionProgrammaLingue, ui_->ActionCarica, ui_->ActionSalva,
                          ui_->ActionSalvaConNome, ui_->ActionInfoSistema})
    action->setEnabled(false);
  for (const TPageRow& row : PageTable()) {
    if (TDevicePage* page = PageOf(row, *this)) {
      PageAction(row)->setEnabled(false);
      page->Clear();
    }
  }
  ui_->ActionAggiornaOnLine->setEnabled(true);
  ui_->MenuLeggimemoriaEthernet->setEnabled(true);

  members_.FCurveBuffer = {};
  ClearBlinkList(0);
  ui_->PageControl->setCurrentWidget(ui_->TabDisconnesso);
  SelectPageButton(kNoPage);
  bar.update();
  dataModule_.QylMsConnection->SetBaudRate(kBaudRate);
  // BeginSave set the busy cursor, and a save cancelled above no longer reaches the code that
  // resets it.
  SetBusyCursor(false);
}
