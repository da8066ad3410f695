/*
 * Sends one firmware image to the devices of a module family that need it, with the differences
 * between families held in a table of settings. The image file is checked and deciphered first;
 * only then is a run object built, which stops the refresh, owns the progress form and registers
 * it for the transfers. The run goes through the connected devices older than the image, restoring
 * each one's configuration after its transfer, and then through the matching boot loaders. A
 * failed device is reported at once and does not stop the others.
 */
#include "update/ModuleFamilyUpdate.h"

#include <QFileInfo>

#include "connection/TQylMsConnection.h"
#include "data/TMsDevice.h"
#include "datamodule/TNauriDataModule.h"
#include "prompt/PromptService.h"
#include "texts/TextSource.h"
#include "update/FirmwareTransfer.h"
#include "update/ModuleRestore.h"
#include "update/TFormAggiorna.h"
#include "update/UpdateTexts.h"
#include "update/UpdateWindows.h"

namespace qyl::update {

namespace {

constexpr int kModuleClient = 4;
constexpr int kDensityInterface = 0x80;
constexpr int kBootBaudRate = 9600;
constexpr int kAnswerTimeoutAfterMs = 500;

// The rows follow the order of TModuleFamily, whose value is the index used by FamilySettings; a
// new family needs its row at the same place.
const TModuleFamilySettings kSettings[] = {
    {&TNauriDataModule::Pompa, -1, true, 1, 5000, 2000, txDosingPumpUpdateCaption, txDosingPumpFileMissing,
     txDosingPumpCannotOpen, txDosingPumpUpdateFailed, txDosingPumpsUpdated},
    {&TNauriDataModule::DimmerPompe, -1, true, 5, 15000, 12000, txPumpDimmerUpdateCaption, txPumpDimmerFileMissing,
     txPumpDimmerCannotOpen, txPumpDimmerUpdateFailed, txPumpDimmersUpdated},
    {&TNauriDataModule::Sensore, kDensityInterface, false, 4, 5000, 12000, txDensityUpdateCaption,
     txDensityFileMissing, txDensityCannotOpen, txDensityUpdateFailed, txDensityInterfacesUpdated},
};

// One family's run: the progress form and the devices counted so far.
class FamilyRun {
 public:
  // The members are built in the order of their declaration and destroyed in reverse: the callback
  // is removed before the form is freed, and the refresh is restored last. Settings and image are
  // held by reference and must outlive the run.
  FamilyRun(TNauriDataModule& dataModule, const TModuleFamilySettings& settings, const QByteArray& image)
      : module_(dataModule),
        settings_(settings),
        image_(image),
        device_(*(dataModule.*settings.Device)),
        refresh_(dataModule),
        registered_(*dataModule.QylMsConnection, progress_) {}

  // False when any device failed.
  bool UpdateAll(int version) {
    TQylMsConnection& connection = *module_.QylMsConnection;
    progress_.SetUpdateMode(settings_.ProgressMode);
    ApplyTransferSettings(connection, {settings_.AnswerTimeoutMs, settings_.BootTimeMs, kBootBaudRate});
    progress_.show();
    progress_.SetUpdateStep(usFirmware);
    bool allDone = true;
    for (int i = 0; i < device_.GetDeviceCount(); ++i) {
      const TDeviceProperties* instance = device_.GetDeviceInstance(i);
      if (!instance || !OutOfDate(settings_, *instance, version)) continue;
      device_.SetSelectedDevice(i);
      // The failure is only remembered, so that the remaining devices still get their firmware.
      if (!UpdateInstance()) allDone = false;
    }
    TMsDevice& loaders = *module_.BootLoaders;
    for (int i = 0; i < loaders.GetDeviceCount(); ++i) {
      // Boot loaders are matched by identity alone; the image's version plays no part.
      if (!FamilyBootLoader(settings_, loaders.GetDeviceDescriptor(i)->BootIdentity, device_.Model())) continue;
      loaders.SetSelectedDevice(i);
      if (!UpdateBootLoader()) allDone = false;
    }
    return allDone;
  }

 private:
  bool UpdateInstance() {
    StartDevice(true);
    if (!Transfer()) return false;
    progress_.SetUpdateStepResult(true);
    if (settings_.ConfigurationSteps) progress_.SetUpdateStep(usDownloading);
    // The configuration is restored for every family; the setting above decides only whether the
    // progress form shows a step for it.
    RestoreModuleItems(device_);
    progress_.SetUpdateStepResult(true);
    return true;
  }

  bool UpdateBootLoader() {
    StartDevice(false);
    if (!Transfer()) return false;
    progress_.SetUpdateStepResult(true);
    if (settings_.ConfigurationSteps) {
      progress_.SetUpdateStep(usDownloading);
      progress_.SetUpdateStepResult(false);  // a boot loader has no configuration to restore
    }
    return true;
  }

  // The progress form reset for the next device; loaded tells whether its configuration was.
  void StartDevice(bool loaded) {
    progress_.SetUpdateStep(usReset);
    if (settings_.ConfigurationSteps) {
      progress_.SetUpdateStep(usLoading);
      progress_.SetUpdateStepResult(loaded);
    }
    progress_.SetUpdateStep(usFirmware);
    progress_.FProgressTotal = static_cast<int>(image_.size());
    // The number runs on through both loops and includes failed devices: after two connected
    // devices the first boot loader is shown as 3.
    progress_.ShowDeviceNumber(++devices_);
  }

  // The image sent to the selected device; a failure closes the step and shows its code, the
  // clock-only refresh running while the box waits.
  bool Transfer() {
    const int result = module_.QylMsConnection->UpgradeFirmware(image_, true, {});
    if (result == 0) return true;
    progress_.SetUpdateStepResult(false);
    module_.SetRefreshMode(1);
    ShowError(ComposedText(settings_.FailureText, QString::number(result)), settings_.Caption);
    // Stopped again, because the run may go on with the next device.
    module_.SetRefreshMode(0);
    return false;
  }

  TNauriDataModule& module_;
  const TModuleFamilySettings& settings_;
  const QByteArray& image_;
  TMsDevice& device_;
  // Stopped before the form's first message pump, for the whole run: a tick between the
  // selection of a device and its transfer would make the main unit the bus's current device.
  RefreshStopped refresh_;
  TFormAggiorna progress_;
  ProgressRegistered registered_;
  int devices_ = 0;
};

}  // namespace

const TModuleFamilySettings& FamilySettings(TModuleFamily family) { return kSettings[static_cast<int>(family)]; }


// Only the high part of the version is compared, and an equal one is not updated: for version 5 a
// device at 4 is taken and one at 5 is left. A negative hardware code in the settings accepts any
// device of the family.
bool OutOfDate(const TModuleFamilySettings& settings, const TDeviceProperties& device, int version) {
  return (settings.HardwareCode < 0 || device.HardwareCode == settings.HardwareCode) && device.VersionHi < version;
}

bool FamilyBootLoader(const TModuleFamilySettings& settings, const TBootIdentity& identity, int model) {
  return identity.Model == model && identity.Client == kModuleClient &&
         (settings.HardwareCode < 0 || identity.HardwareCode == settings.HardwareCode);
}

void UpdateModuleFamily(TNauriDataModule& dataModule, TModuleFamily family, const QString& imageFile, int version) {
  const TModuleFamilySettings& settings = FamilySettings(family);
  if (!dataModule.IsConnected()) return;
  // Both file checks come before the run is built, so a missing or unreadable file neither shows
  // the progress form nor stops the refresh.
  if (!QFileInfo(imageFile).isFile()) {
    ShowError(Text(settings.FileMissingText), settings.Caption);
    return;
  }
  QByteArray image;
  if (!ReadFirmwareImage(imageFile, image)) {
    ShowError(Text(settings.CannotOpenText), settings.Caption);
    return;
  }
  // The run is a temporary that ends with this statement, so the form is closed and its callback
  // removed before the time-out is set and the closing box appears.
  const bool allDone = FamilyRun(dataModule, settings, image).UpdateAll(version);
  // A fixed value, set after failed runs too, in place of the family's long time-out.
  dataModule.QylMsConnection->SetAnswerTimeout(kAnswerTimeoutAfterMs);
  // Also true when no device needed the update. After a failure the box of the failed device has
  // already told the user.
  if (allDone) {
    qyl::OpenPrompt open;
    qyl::Prompt().ShowMessage(qyl::PromptIcon::None, Text(settings.AllDoneText), Text(settings.Caption));
  }
}

}  // namespace qyl::update
