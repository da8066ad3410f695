// The check of the whole system against the newest packages of the firmware folder, after every
// connection and from the menu: every family out of date (devices waiting in their boot loader
// count) is listed in one question and, when the user agrees, updated one family after the other;
// then the system is disconnected.
#pragma once

#include <QString>

class TDataModuleDialogs;
class TNauriDataModule;

// What the check asks of the main window: connecting, the wait box, and the update routines.
class TSystemUpdateHost {
 public:
  virtual bool ConnectSystem(int mode) = 0;
  virtual void DisconnectSystem() = 0;
  virtual TDataModuleDialogs& Dialogs() = 0;
  // The controller update with the package the data module holds.
  virtual void ActionProgramma() = 0;
  virtual void UpdateDosingPumps(const QString& imageFile, int version) = 0;
  virtual void UpdatePumpDimmers(const QString& imageFile, int version) = 0;
  virtual void UpdateDensityInterfaces(const QString& imageFile, int version) = 0;
  virtual void UpdateEthernetModule(const QString& packageFile, int version) = 0;
  // False only when the module's file system differs from the package's image.
  virtual bool VerifyEthernetFileSystem(const QString& packageFile) = 0;
  virtual void UpdateSmsModule(const QString& packageFile, int version) = 0;
  virtual int GetFileSystemPackageVersion(const QString& packageFile) = 0;
  virtual int GetSmsMemoryPackageVersion(const QString& packageFile) = 0;

 protected:
  ~TSystemUpdateHost() = default;
};

namespace qyl::update {

// Searches the bus for devices waiting in their boot loader (and for an SMS module when asked
// and none is known) behind the wait box; without a connected system the boot loaders of the
// bus list are adopted instead.
void FindBootLoaders(TNauriDataModule& dataModule, TDataModuleDialogs& dialogs, bool smsModule);

// Interactive: started by the user, who hears also that nothing needs an update.
void CheckSystemUpdates(TNauriDataModule& dataModule, TSystemUpdateHost& host, bool interactive);

}  // namespace qyl::update
