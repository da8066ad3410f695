// Opening a configuration file onto the connected system: the file is checked against the system
// before the data module loads it.
#include "configfile/ConfigFileReader.h"
#include "datamodule/RefreshRestore.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/dialogs/TFormCaricaDati.h"
#include "datamodule/dialogs/TFormCaricaMapping.h"
#include "forms/common/TFileDialog.h"
#include "forms/main/PageTable.h"
#include "forms/main/TFormMain.h"
#include "prompt/PromptService.h"
#include "texts/TextSource.h"
#include "ui_TFormMain.h"

namespace {

enum OpenText {
  txLoadFailed = 63,
  txOpenCaption = 64,
  txOtherComposition = 695,
  txDeviceOffLine = 696,
  txNotConfigurationFile = 1020
};
constexpr int kDeviceOffLineFlag = 0x10;

void ShowOpenError(const QString& text) {
  qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, text, qyl::Text(txOpenCaption));
}

void ShowOpenError(int text) { ShowOpenError(qyl::Text(text)); }

void ShowNotConfigurationFile() {
  ShowOpenError(qyl::Text(txLoadFailed) + QLatin1Char('\n') + qyl::Text(txNotConfigurationFile));
}

}  // namespace

void TFormMain::ActionCaricaExecute() {
  if (!OpenDialogConf->Execute()) return;
  const QString fileName = OpenDialogConf->FileName;
  if (members_.FStatusFlags & kDeviceOffLineFlag) {
    ShowOpenError(txDeviceOffLine);
    return;
  }
  // A damaged or foreign file is told as such before the data list reads it: the list's error
  // path is that of a failed device access.
  if (!qyl::configfile::IsConfigurationFile(fileName)) {
    ShowNotConfigurationFile();
    return;
  }
  if (!qyl::configfile::CheckSystemComposition(*dataModule_.QylDataList, fileName)) {
    ShowOpenError(txOtherComposition);
    return;
  }
  // A value the load could not take would stop it: the file is refused before anything is written.
  if (!qyl::configfile::CheckFileValues(*dataModule_.QylDataList, fileName)) {
    ShowNotConfigurationFile();
    return;
  }
  const TRefreshRestore refresh(dataModule_);
  dataModule_.SetRefreshMode(0);
  ui_->PageControl->setCurrentWidget(ui_->TabDisconnesso);
  SelectPageButton(kNoPage);
  if (LoadConfiguration(fileName)) {
    // A save without a dialog now writes to the file opened.
    connectionFile_ = fileName;
    ui_->ActionSalva->setEnabled(true);
    ui_->ActionSalvaConNome->setEnabled(true);
  } else if (!dataModule_.CommunicationAborted) {  // a lost link has given its own message
    dataModule_.SetRefreshMode(1);
    ShowOpenError(txLoadFailed);
  }
  dataModule_.SetRefreshMode(2);
}

// The progress window has no owner: the data module keeps it and may outlive this window.
std::unique_ptr<TLoadProgressView> TFormMain::OpenLoadProgress() {
  auto form = std::make_unique<TFormCaricaDati>();
  form->show();
  return form;
}

TMappingResult TFormMain::RunDeviceMapping(TDeviceMappingModel& model) {
  return qyl::datamodule::RunDeviceMappingDialog(model, this);
}
