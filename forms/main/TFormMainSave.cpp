// Saving the configuration: the save actions fix the file and open the progress window in its save
// mode, then the main timer waits for the SMS module's data that the data module's refresh reads,
// and writes the file once they are there. The window goes with the wait's outcome.
#include <QScopeGuard>

#include "configfile/ConfigFileWriter.h"
#include "forms/main/PageTable.h"
#include "data/TBaseTransformation.h"
#include "forms/common/TFileDialog.h"
#include "forms/main/TFormMain.h"
#include "datamodule/LoadProgressView.h"
#include "datamodule/TNauriDataModule.h"
#include "data/TQylDataList.h"
#include "translator/TTranslator.h"
#include "prompt/PromptService.h"
#include "ui_TFormMain.h"

namespace {

enum SaveState : uint8_t { ssIdle = 0, ssWaiting = 1, ssWritten = 2, ssFailed = 3 };
enum SaveText { txLoadError = 64, txSaved = 65, txSaveCaption = 66, txSaveFailed = 67, txSmsModule = 585,
                txModuleDataMissing = 894 };
constexpr int kTicksBetweenChecks = 10;
constexpr int kChecksBeforeGivingUp = 15;

}  // namespace

// Without a dialog only to the file opened or saved during this connection; else the dialog asks.
void TFormMain::ActionSalvaExecute() {
  if (connectionFile_.isEmpty()) {
    ActionSalvaConNomeExecute();
    return;
  }
  BeginSave(connectionFile_);
}

void TFormMain::ActionSalvaConNomeExecute() {
  if (SaveDialogConf->Execute()) BeginSave(SaveDialogConf->FileName);
}

void TFormMain::BeginSave(const QString& fileName) {
  saveFile_ = fileName;
  ui_->PageControl->setCurrentWidget(ui_->TabDisconnesso);
  SelectPageButton(kNoPage);
  SetBusyCursor(true);
  dataModule_.OpenLoadProgress(kLoadProgressSave);
  members_.FSaveState = ssWaiting;
}

// While another box is open (the disconnect question among them) the supervision waits: its result
// never opens over that box, and a disconnect answered there ends the save without one. After a lost
// link it waits for the disconnect to come, which ends the save.
void TFormMain::SuperviseSave() {
  if (members_.FSaveState != ssWaiting || qyl::OpenPromptCount() > 0 || dataModule_.CommunicationAborted) return;
  if (members_.FSaveTickDivider > 0) {
    --members_.FSaveTickDivider;
    return;
  }
  members_.FSaveTickDivider = kTicksBetweenChecks;
  if (dataModule_.SmsDataLoaded) {
    const auto closeProgress = qScopeGuard([this] { dataModule_.CloseLoadProgress(); });
    members_.FSaveState = ssWritten;
    WriteConfigurationFile();
    SetBusyCursor(false);
    members_.FSaveCheckCount = 0;
  } else if (members_.FSaveCheckCount < kChecksBeforeGivingUp) {
    ++members_.FSaveCheckCount;
  } else {
    // Given up: a warning only, nothing was written.
    const auto closeProgress = qScopeGuard([this] { dataModule_.CloseLoadProgress(); });
    dataModule_.SetRefreshMode(1);
    members_.FSaveState = ssFailed;
    members_.FSaveCheckCount = 0;
    dataModule_.MarkLoadProgressRow(kRowSms, false);
    const TTranslator& texts = *dataModule_.Translator;
    qyl::Prompt().ShowMessage(qyl::PromptIcon::Warning,
                              texts.GetString(txModuleDataMissing) + QStringLiteral("\n - ") + texts.GetString(txSmsModule),
                              texts.GetString(txLoadError));
    SetBusyCursor(false);
    dataModule_.SetRefreshMode(2);
  }
}

void TFormMain::WriteConfigurationFile() {
  TBaseTransformation* sensorTransformation = dataModule_.SelectedSensorTransformation;
  sensorTransformation->Enabled = false;
  dataModule_.SetRefreshMode(1);
  const TTranslator& texts = *dataModule_.Translator;
  if (qyl::configfile::SaveToFile(*dataModule_.QylDataList, saveFile_)) {
    connectionFile_ = saveFile_;
    qyl::Prompt().ShowMessage(qyl::PromptIcon::None, texts.GetString(txSaved), texts.GetString(txSaveCaption));
    members_.FSaveState = ssWritten;
  } else {
    qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, texts.GetString(txSaveFailed), texts.GetString(txSaveCaption));
    members_.FSaveState = ssFailed;
  }
  sensorTransformation->Enabled = true;
  dataModule_.SetRefreshMode(2);
}
