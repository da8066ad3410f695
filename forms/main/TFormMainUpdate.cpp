// The firmware and language update from the main window: the routines of update/ with this window
// as their host.
#include "connection/TQylMsConnection.h"
#include "data/TMsDevice.h"
#include "datamodule/RefreshRestore.h"
#include "datamodule/TNauriDataModule.h"
#include "forms/main/TFormMain.h"
#include "forms/common/TFileDialog.h"
#include "texts/TextSource.h"
#include "update/ControllerUpdate.h"
#include "update/LanguageProgramming.h"
#include "update/SystemUpdateCheck.h"
#include "update/UpdateTexts.h"
#include "ui_TFormMain.h"

namespace {

enum ConnectMode { cmConnect = 2 };

// Gives the controller update what it needs from the main window: pages, folders, disconnection
// and language programming. It holds a reference only, so the window must outlive it.
class UpdateHost final : public TControllerUpdateHost {
 public:
  explicit UpdateHost(TFormMain& window) : window_(window) {}

  void DisconnectSystem() override { window_.DisconnectSystem(); }
  void ShowDisconnectedPage() override {
    window_.Form().PageControl->setCurrentWidget(window_.Form().TabDisconnesso);
  }
  // The folder and extension are read from the save dialog at each call, so a later change to that
  // dialog is seen here too.
  QString ConfigurationFolder() const override { return window_.SaveDialogConf->InitialDir; }
  QString ConfigurationExtension() const override { return window_.SaveDialogConf->DefaultExt; }
  void ButtonDataPCClick(QObject*) override { window_.ButtonDataPCClick(); }
  // Goes through the window's own ProgramLanguages and not straight to TLanguageProgramming, so
  // that FUploadedStringCount is also updated during a controller update.
  bool ProgramLanguages(int formerLanguage, bool keepVersion, TFormAggiorna* progress) override {
    return window_.ProgramLanguages(formerLanguage, keepVersion, progress);
  }

 private:
  TFormMain& window_;
};

}  // namespace

void TFormMain::ConnectUpdateActions() {
  connect(ui_->ActionProgramma, &QAction::triggered, this, &TFormMain::ActionProgrammaExecute);
  connect(ui_->MenuAggiornaController, &QAction::triggered, this, &TFormMain::MenuAggiornaControllerClick);
  connect(ui_->ActionProgrammaLingue, &QAction::triggered, this, &TFormMain::ActionProgrammaLingueExecute);
  connect(ui_->ActionAggiornaSistema, &QAction::triggered, this, &TFormMain::ActionAggiornaSistemaExecute);
}

void TFormMain::ActionProgrammaExecute() {
  // Declared first, so it is destroyed last: its destructor runs once the update and the host are
  // finished, on every way out of the method.
  const TRefreshRestore refresh(dataModule_);
  UpdateHost host(*this);
  TControllerUpdate(dataModule_, host).ActionProgrammaExecute();
}

void TFormMain::MenuAggiornaControllerClick() {
  TQylMsConnection& connection = *dataModule_.QylMsConnection;
  if (!connection.GetBusConnected()) ConnectSystem(cmConnect);
  // ConnectSystem's result is not used; the bus is asked again instead, and without a connection
  // the update ends here.
  if (!connection.GetBusConnected()) return;
  qyl::update::FindBootLoaders(dataModule_, *this, false);
  // The package path left by an earlier update is emptied before ActionProgrammaExecute starts.
  dataModule_.SetUpdatePackagePath(QString());
  dataModule_.SetRefreshMode(1);
  ActionProgrammaExecute();
  // The system is disconnected at the end even if it was already connected when the menu was
  // clicked.
  DisconnectSystem();
}

void TFormMain::ActionProgrammaLingueExecute() {
  const TRefreshRestore refresh(dataModule_);
  TLanguageProgramming languages(dataModule_, *this);
  languages.ActionProgrammaLingueExecute();
  // The language object is local, so its count is copied to the window's members before it goes
  // out of scope. The two methods below that use such an object do the same.
  members_.FUploadedStringCount = languages.FUploadedStringCount;
}

bool TFormMain::FindUpdatePackages(TUpdatePackageList* list, const QString& folder, const QString& pattern,
                                   bool sixDigitVersion, bool newestOnly) {
  // The leading :: is needed: without it the name would find this member again and the call would
  // recurse without end.
  return ::FindUpdatePackages(list, folder, pattern, sixDigitVersion, newestOnly);
}

bool TFormMain::SelectControllerPackage() { return ::SelectControllerPackage(dataModule_); }

int TFormMain::UploadLanguageText(QByteArrayView text, int start, TFormAggiorna* progress, int* charset,
                                  int* identifier) {
  TLanguageProgramming languages(dataModule_, *this);
  // The count is valid only after the upload, so the size is held in a local variable while the
  // count is copied.
  const int size = languages.UploadLanguageText(text, start, progress, charset, identifier);
  members_.FUploadedStringCount = languages.FUploadedStringCount;
  return size;
}

bool TFormMain::ProgramLanguages(int formerLanguage, bool keepVersion, TFormAggiorna* progress) {
  TLanguageProgramming languages(dataModule_, *this);
  const bool done = languages.ProgramLanguages(formerLanguage, keepVersion, progress);
  members_.FUploadedStringCount = languages.FUploadedStringCount;
  return done;
}
