// The controller's firmware update: the package chosen and checked, a backup of the configuration,
// the controller's language invalidated, the controller sent into its boot loader, the firmware
// transfer, the configuration written back, the clock set from the PC and the languages
// programmed. A controller already in its boot loader is updated too and gets no configuration
// back. The main window forwards ActionProgrammaExecute here.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

class QObject;
class TFormAggiorna;
class TNauriDataModule;
namespace qyl::update {
enum class ControllerFailure;
}

// What the update asks of the main window.
class TControllerUpdateHost {
 public:
  virtual void DisconnectSystem() = 0;
  // Shows the page of a disconnected system.
  virtual void ShowDisconnectedPage() = 0;
  // The folder of the configuration backup and the configuration files' extension.
  virtual QString ConfigurationFolder() const = 0;
  virtual QString ConfigurationExtension() const = 0;
  // Sets the controller's clock from the PC's, as the settings page's button does.
  virtual void ButtonDataPCClick(QObject* sender) = 0;
  virtual bool ProgramLanguages(int formerLanguage, bool keepVersion, TFormAggiorna* progress) = 0;

 protected:
  ~TControllerUpdateHost() = default;
};

class TControllerUpdate {
 public:
  TControllerUpdate(TNauriDataModule& dataModule, TControllerUpdateHost& host);

  // Preconditions: the bus joined, with the controller connected or its boot loader among
  // BootLoaders; a package may be selected already. Failures show their message and code as
  // the table of ControllerFailures says.
  void ActionProgrammaExecute();

 private:
  bool ChoosePackage();
  // The package's firmware text deciphered and checked, and every language text deciphered
  // with at least one string; false leaves firmware empty.
  bool ReadCheckedPackage(QByteArray& firmware);
  bool FindTarget(bool& bootMode);
  // The backup and the invalidated language; false when the update ends here.
  bool SaveAndInvalidate(TFormAggiorna& progress, QString& backup, int& formerLanguage, bool& oldFirmware,
                         bool& oldFunctionKeys);
  bool EnterBootLoader();
  void RestoreConfiguration(bool dataLoaded, bool oldFunctionKeys, bool oldFirmware, TFormAggiorna& progress);
  // Shows the failure's message and does what its row says around it.
  void Fail(qyl::update::ControllerFailure failure, uint32_t value = 0);

  TNauriDataModule& dataModule_;
  TControllerUpdateHost& host_;
};
