/*
 * Runs the controller's firmware update as one blocking sequence in ActionProgrammaExecute, with
 * the other methods as its stages. The package is chosen and checked first, then a target is
 * found, its configuration saved and its language overwritten, and only then is it sent to its
 * boot loader and given the firmware. Afterwards the configuration, the clock and the languages go
 * back. A target found in its boot loader skips the saving and the boot request. The stages hand
 * their results on through reference parameters, and one that returns false has already told or
 * asked the user what was needed, so the sequence just returns.
 */
#include "update/ControllerUpdate.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

#include "bus/QylBusWire.h"
#include "clock/Clock.h"
#include "configfile/ConfigFileWriter.h"
#include "connection/BusWork.h"
#include "connection/TQylMsConnection.h"
#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "data/TQylDataList.h"
#include "datamodule/ItemCatalogue.h"
#include "datamodule/RawValues.h"
#include "datamodule/TNauriDataModule.h"
#include "prompt/PromptService.h"
#include "texts/TextSource.h"
#include "update/ControllerFailures.h"
#include "update/FirmwareTransfer.h"
#include "update/LanguageImage.h"
#include "update/TFormAggiorna.h"
#include "update/TFormSelezioneFirmware.h"
#include "update/UpdateFolders.h"
#include "update/UpdatePackages.h"
#include "update/UpdateTexts.h"
#include "update/UpdateWindows.h"

namespace {

constexpr uint32_t kBootLoaderEntryWaitMs = 2000;
constexpr int kTransferAnswerTimeoutMs = 5000;
constexpr int kTransferBootTimeMs = 3000;
constexpr int kBaudRate = 9600;
constexpr int kControllerClient = 4;
constexpr uint32_t kRequestRefused = 15;  // bus error: the device refuses the request
constexpr double kNoLanguage = 255;
// Compared with high version byte * 256 + low byte: 0x0114 is 276, so version 1.19 gives 275 and
// counts as old, while 1.20 does not.
constexpr int kFirstCurrentFirmware = 0x0114;  // older firmware gets its LCD duties set
constexpr double kLcdDuty = 50;
constexpr char kBackupTimeFormat[] = "dd'_'MM'_'yyyy'_'hh'_'mm'_'ss";

using enum qyl::update::ControllerFailure;

}  // namespace

TControllerUpdate::TControllerUpdate(TNauriDataModule& dataModule, TControllerUpdateHost& host)
    : dataModule_(dataModule), host_(host) {}

// The value only matters for rows whose text is composed with it; the other messages ignore it.
void TControllerUpdate::Fail(qyl::update::ControllerFailure failure, uint32_t value) {
  using qyl::update::FailureDisconnect;
  const qyl::update::ControllerFailureRow& row = qyl::update::ControllerFailureOf(failure);
  // The package is unloaded before the host disconnects. Rows with kNever reach neither step,
  // whatever their unload flag says.
  const auto disconnect = [&] {
    if (row.unloadsPackage) dataModule_.UnloadUpdatePackage();
    host_.DisconnectSystem();
  };
  if (row.disconnect == FailureDisconnect::kBeforeMessage) disconnect();
  // Set before the message because ShowError waits for the user, and the refresh has to run during
  // that wait.
  if (row.refreshWhileShown) dataModule_.SetRefreshMode(1);
  qyl::update::ShowError(qyl::update::ControllerFailureMessage(failure, value), txUpdateControllerCaption);
  if (row.disconnect == FailureDisconnect::kAfterMessage) disconnect();
}

bool TControllerUpdate::ChoosePackage() {
  TUpdatePackageList packages;
  if (!FindUpdatePackages(&packages, qyl::update::FirmwareFolder(),
                          QString::fromLatin1(qyl::update::kControllerPackagePattern), true, false)) {
    Fail(kNoPackageInFolder);
    return false;
  }
  // The former package is unloaded before the dialog opens, so this happens even when the user
  // then cancels.
  dataModule_.UnloadUpdatePackage();
  TFormSelezioneFirmware dialog(nullptr, &packages);
  int result = 0;
  {
    qyl::OpenPrompt open;
    result = qyl::Prompt().RunDialog(dialog);
  }
  // Cancelling is no failure: no message is shown, and the caller ends the update quietly.
  if (result != QDialog::Accepted) return false;
  dataModule_.SetUpdatePackagePath(dialog.SelectedFirmwareFile());
  return true;
}

// One unreadable or empty language rejects the whole package, since a fault found after the
// transfer would come too late to leave the controller as it was.
bool TControllerUpdate::ReadCheckedPackage(QByteArray& firmware) {
  firmware.clear();
  QBuffer stream(&firmware);
  stream.open(QIODevice::ReadWrite);
  if (!dataModule_.ReadPackageStream(qyl::update::kFirmwareResource, &stream) ||
      !qyl::update::ValidFirmwareText(firmware)) {
    firmware.clear();
    return false;
  }
  for (int i = 0; i < dataModule_.UpdatePackageStringCount; ++i) {
    QByteArray language;
    // Language texts have consecutive resource numbers, so text i is read from
    // kFirstLanguageResource + i.
    const auto id = static_cast<int16_t>(qyl::update::kFirstLanguageResource + i);
    if (!dataModule_.ReadPackageBuffer(id, language) ||
        qyl::update::BuildLanguageImage(qyl::update::PackageLanguageText(language), 0, false).StringCount == 0) {
      firmware.clear();
      return false;
    }
  }
  return true;
}

bool TControllerUpdate::FindTarget(bool& bootMode) {
  TNauriDataModule& module = dataModule_;
  // No connected device under Master is taken to mean that the controller may be waiting in its
  // boot loader, so the search moves to BootLoaders.
  bootMode = module.Master->GetDeviceCount() == 0;
  if (!bootMode) {
    module.Master->SetSelectedDevice(0);
    return true;
  }
  TMsDevice& loaders = *module.BootLoaders;
  for (int i = 0; i < loaders.GetDeviceCount(); ++i) {
    const TBootIdentity& identity = loaders.GetDeviceDescriptor(i)->BootIdentity;
    // Both the model and the client number have to match, because other modules' boot loaders can
    // be in the same list. The first match is selected and the search stops.
    if (identity.Model == module.Master->Model() && identity.Client == kControllerClient) {
      loaders.SetSelectedDevice(i);
      return true;
    }
  }
  Fail(kNoController);
  return false;
}

bool TControllerUpdate::SaveAndInvalidate(TFormAggiorna& progress, QString& backup, int& formerLanguage,
                                          bool& oldFirmware, bool& oldFunctionKeys) {
  TNauriDataModule& module = dataModule_;
  TQylDataList& list = *module.QylDataList;
  // The name is the current time down to the second. The dot is added here, so the host's
  // extension is joined without one of its own.
  backup = QDir(host_.ConfigurationFolder())
               .filePath(qyl::CurrentClock().Now().toString(QLatin1String(kBackupTimeFormat)) + QLatin1Char('.') +
                         host_.ConfigurationExtension());
  // The backup is no file of the user's: the name the configuration was last saved under stays.
  const QString lastFileName = list.LastFileName;
  bool saved = false;
  {
    // The pause lasts for this block only, so it is over before the question below or any later
    // use of the items.
    TransformationPaused raw(module.SelectedSensorTransformation);
    saved = qyl::configfile::SaveToFile(list, backup);
  }
  list.LastFileName = lastFileName;
  if (!saved) {
    // An empty name tells the end of the update that there is no backup file to delete.
    backup.clear();
    // The clock-only refresh runs while the question waits, and is stopped again only if the user
    // goes on.
    module.SetRefreshMode(1);
    qyl::OpenPrompt open;
    if (qyl::Prompt().Ask(qyl::PromptIcon::Question, qyl::Text(txGoOnWithoutBackup), qyl::Text(txUpdateControllerCaption),
                          qyl::pbYes | qyl::pbNo) != qyl::pbYes) {
      return false;
    }
    module.SetRefreshMode(0);
  }
  progress.PumpDialogMessages();

  oldFunctionKeys = module.GetFunctionKeyFormat() == 1;
  const TDeviceProperties* controller = module.Master->GetDeviceInstance(0);
  oldFirmware = controller->VersionHi * 256 + controller->VersionLo < kFirstCurrentFirmware;
  TMsBaseData* language = FindItem(*module.Master, "LinguaAttuale");
  // Read before the item is overwritten: this is the only copy of the former language, and
  // ProgramLanguages needs it at the end.
  formerLanguage = static_cast<int>(language->GetValue());
  language->SetValue(kNoLanguage);
  TQylMsConnection& connection = *module.QylMsConnection;
  // A refused request is tolerated and the update goes on; a different bus error ends it with A06
  // and that error's number.
  if (!connection.StoreChanges() && connection.GetLastError() != kRequestRefused) {
    Fail(kLanguageNotInvalidated, connection.GetLastError());
    return false;
  }
  return true;
}

// Three checks follow one another, each with its own code: the request was sent (A07), the device
// answers again after the wait (A08), and it now reports model 0, the sign of the boot loader
// (A09).
bool TControllerUpdate::EnterBootLoader() {
  TNauriDataModule& module = dataModule_;
  module.Master->SetSelectedDevice(0);
  uint8_t guard[1] = {qyl::wire::kEnterBootGuard};
  int length = 1;
  if (!module.Master->SendCommand(qyl::wire::kSysEnterBoot, guard, length, 0)) {
    Fail(kBootRequestFailed);
    return false;
  }
  // The controller needs time to change over before it can answer, so the resync must not come
  // earlier.
  module.QylMsConnection->WaitDuringBusWork(kBootLoaderEntryWaitMs);
  if (!module.QylMsConnection->ResyncCurrentDevice()) {
    Fail(kGoneAfterBootRequest);
    return false;
  }
  const TDeviceDescriptor* descriptor = module.Master->GetCurrentDeviceDescriptor();
  if (!descriptor || !descriptor->Properties || descriptor->Properties->Model != 0) {
    Fail(kNotInBootLoader);
    return false;
  }
  return true;
}

// With loaded data the items are sent from memory one by one; without it there is nothing to send,
// and the controller is only connected.
void TControllerUpdate::RestoreConfiguration(bool dataLoaded, bool oldFunctionKeys, bool oldFirmware,
                                             TFormAggiorna& progress) {
  TNauriDataModule& module = dataModule_;
  TMsDevice& master = *module.Master;
  if (dataLoaded) {
    // Converted before the loop, so that the downloads below already carry the new format.
    if (oldFunctionKeys) module.ConvertFunctionKeysToNewFormat();
    const TMsBaseData* language = FindItem(master, "LinguaAttuale");
    for (int i = 0; i < master.GetDataCount(); ++i) {
      TMsBaseData* item = master.GetData(i);
      // The language item still holds the invalid value set before the transfer. It is left out
      // here because the languages are programmed in a later step.
      if (item != language) item->Download();
      progress.PumpDialogMessages();
    }
  } else {
    master.Connect();
  }
  progress.SetUpdateStepResult(dataLoaded);
  // These two values are set after the loop and are not downloaded here; the caller's StoreChanges
  // follows. The flag can only be true when data was loaded, since SaveAndInvalidate alone sets
  // it.
  if (oldFirmware) {
    FindItem(master, "DutyContrastoLCD")->SetValue(kLcdDuty);
    FindItem(master, "DutyLuminositaLCD")->SetValue(kLcdDuty);
  }
}

void TControllerUpdate::ActionProgrammaExecute() {
  TNauriDataModule& module = dataModule_;
  TQylMsConnection& connection = *module.QylMsConnection;

  // The package, checked whole before anything reaches the controller.
  if (!QFileInfo(module.UpdatePackagePath).isFile() && !ChoosePackage()) return;
  // Checked again because a path picked in the dialog need not name an existing file.
  if (!QFileInfo(module.UpdatePackagePath).isFile()) {
    Fail(kPackageMissing);
    return;
  }
  // The kind is judged first: a package wrong in both kind and format is reported as A03, not A30.
  const bool wrongKind = module.GetPackageKind() != qyl::update::kControllerPackageKind;
  if (wrongKind || module.GetPackageFormat() != qyl::update::kControllerPackageFormat) {
    Fail(wrongKind ? kWrongPackageKind : kWrongPackageFormat);
    return;
  }
  QByteArray firmware;
  if (!ReadCheckedPackage(firmware)) {
    Fail(kBadPackageContents);
    return;
  }

  if (connection.GetDeviceCount() == 0) {
    Fail(kNoDevice);
    return;
  }
  if (!connection.GetBusConnected()) return;
  bool bootMode = false;
  if (!FindTarget(bootMode)) return;
  // This flag decides on the backup, the language invalidation and the item downloads. It is false
  // for a controller in its boot loader, whose data cannot be read.
  const bool dataLoaded = !bootMode && module.Master->DataLoaded;

  host_.ShowDisconnectedPage();
  const qyl::update::RefreshStopped refresh(module);  // before the form's first message pump
  auto progress = std::make_unique<TFormAggiorna>();  // controller mode, step 1 current
  progress->show();
  qyl::connection::ProcessBusWorkEvents();
  progress->SetUpdateStepResult(dataLoaded);

  QString backup;
  int formerLanguage = 0;
  bool oldFirmware = false;
  bool oldFunctionKeys = false;
  if (dataLoaded && !SaveAndInvalidate(*progress, backup, formerLanguage, oldFirmware, oldFunctionKeys)) return;
  if (!bootMode && !EnterBootLoader()) return;

  progress->SetUpdateStep(usFirmware);
  // Created before the new time-out is set, because it remembers the value found at this moment.
  qyl::update::AnswerTimeoutKept answerTimeout(connection);
  connection.SetAnswerTimeout(kTransferAnswerTimeoutMs);
  connection.SetBootTime(kTransferBootTimeMs);
  const qyl::update::ProgressRegistered registered(connection, *progress);
  progress->FProgressTotal = static_cast<int>(firmware.size());
  const int result = connection.UpgradeFirmware(firmware, false, {});
  firmware.clear();
  // Set before the result is looked at, so it applies after a failed transfer too.
  connection.SetBaudRate(kBaudRate);
  if (result != 0) {
    progress->SetUpdateStepResult(false);
    Fail(kTransferFailed, static_cast<uint32_t>(result));
    return;
  }

  progress->SetUpdateStepResult(true);
  progress->SetUpdateStep(usReconnect);
  connection.SetEcho(true);
  if (!connection.ReconnectMasterDevice()) {
    progress->SetUpdateStepResult(false);
    // The form is closed before the message appears.
    progress.reset();
    Fail(kNotReconnected);
    return;
  }
  progress->SetUpdateStepResult(true);
  progress->SetUpdateStep(usDownloading);
  module.SetDeviceEchoOff(module.Master);
  RestoreConfiguration(dataLoaded, oldFunctionKeys, oldFirmware, *progress);
  if (!connection.StoreChanges()) {
    progress.reset();
    Fail(kRestoreNotStored, connection.GetLastError());
    return;
  }

  progress->SetUpdateStep(usLanguages);
  module.SetDeviceEchoOff(module.Master);
  host_.ButtonDataPCClick(progress.get());
  // A failure here has no row in the table, so the disconnect is done directly instead of through
  // Fail.
  if (!host_.ProgramLanguages(formerLanguage, true, progress.get())) {
    progress->SetUpdateStepResult(false);
    progress.reset();
    host_.DisconnectSystem();
    return;
  }
  progress->SetUpdateStepResult(true);
  // The backup is deleted only after every step has succeeded. Each earlier return leaves the file
  // in the configuration folder, where the settings can still be recovered from it.
  if (!backup.isEmpty()) QFile::remove(backup);
}
