// The system update from the main window: the check with this window as its host, and the module
// family routines.
#include "datamodule/TNauriDataModule.h"
#include "forms/main/TFormMain.h"
#include "update/ModuleFamilyUpdate.h"
#include "update/SystemUpdateCheck.h"

namespace {

// Passes each request of the update check on to the main window and keeps no state of its own. The
// check thus depends on the TSystemUpdateHost interface alone and not on the form.
class SystemUpdateHost final : public TSystemUpdateHost {
 public:
  explicit SystemUpdateHost(TFormMain& window) : window_(window) {}

  bool ConnectSystem(int mode) override { return window_.ConnectSystem(mode); }
  void DisconnectSystem() override { window_.DisconnectSystem(); }
  // The window is itself a TDataModuleDialogs, so the check's dialogs come from the same object
  // that carries out its other requests.
  TDataModuleDialogs& Dialogs() override { return window_; }
  void ActionProgramma() override { window_.ActionProgrammaExecute(); }
  void UpdateDosingPumps(const QString& imageFile, int version) override {
    window_.UpdateDosingPumps(imageFile, version);
  }
  void UpdatePumpDimmers(const QString& imageFile, int version) override {
    window_.UpdatePumpDimmers(imageFile, version);
  }
  void UpdateDensityInterfaces(const QString& imageFile, int version) override {
    window_.UpdateDensityInterfaces(imageFile, version);
  }
  void UpdateEthernetModule(const QString& packageFile, int version) override {
    window_.UpdateEthernetModule(packageFile, version);
  }
  bool VerifyEthernetFileSystem(const QString& packageFile) override {
    return window_.VerifyEthernetFileSystem(packageFile);
  }
  void UpdateSmsModule(const QString& packageFile, int version) override {
    window_.UpdateSmsModule(packageFile, version);
  }
  int GetFileSystemPackageVersion(const QString& packageFile) override {
    return window_.GetFileSystemPackageVersion(packageFile);
  }
  int GetSmsMemoryPackageVersion(const QString& packageFile) override {
    return window_.GetSmsMemoryPackageVersion(packageFile);
  }

 private:
  // Not owned: the window must outlive the host, which holds because the host is a local variable
  // of one of the window's own methods.
  TFormMain& window_;
};

}  // namespace

void TFormMain::ActionAggiornaSistemaExecute() { CheckSystemUpdates(true); }

// The host exists only for the length of this call, so the check must not keep a reference to it.
// Control can come back into this window through the host, for example to UpdateDosingPumps below.
void TFormMain::CheckSystemUpdates(bool interactive) {
  SystemUpdateHost host(*this);
  qyl::update::CheckSystemUpdates(dataModule_, host, interactive);
}

// This routine and the two after it share one procedure and differ only in the family they name,
// so a change to the procedure itself belongs in UpdateModuleFamily.
void TFormMain::UpdateDosingPumps(const QString& imageFile, int version) {
  qyl::update::UpdateModuleFamily(dataModule_, qyl::update::TModuleFamily::DosingPumps, imageFile, version);
}

void TFormMain::UpdatePumpDimmers(const QString& imageFile, int version) {
  qyl::update::UpdateModuleFamily(dataModule_, qyl::update::TModuleFamily::PumpDimmers, imageFile, version);
}

void TFormMain::UpdateDensityInterfaces(const QString& imageFile, int version) {
  qyl::update::UpdateModuleFamily(dataModule_, qyl::update::TModuleFamily::DensityInterfaces, imageFile, version);
}
