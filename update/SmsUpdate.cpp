/*
 * Updates an SMS module from a package file in two stages. UpdateSmsModule checks bus, file,
 * target and package contents, clears the memory marker of a running module and shows the progress
 * form; Program then transfers the firmware, writes the memory image, restores the configuration
 * and sets the marker. A disconnected bus ends the run silently, while the other failed checks end
 * it with an error box. A target waiting in its boot loader skips the marker clearing and the
 * restore, and is adopted into the module list between firmware and image.
 */
#include "update/SmsUpdate.h"

#include <QBuffer>
#include <QFileInfo>

#include <memory>

#include "connection/TQylMsConnection.h"
#include "data/TMsDevice.h"
#include "datamodule/TNauriDataModule.h"
#include "prompt/PromptService.h"
#include "texts/TextSource.h"
#include "update/FirmwareTransfer.h"
#include "update/ModulePackage.h"
#include "update/ModuleRestore.h"
#include "update/ModuleTarget.h"
#include "update/ModuleUpdateTexts.h"
#include "update/TFormAggiorna.h"
#include "update/UpdateTexts.h"
#include "update/UpdateWindows.h"

namespace qyl::update {
namespace {

constexpr TransferSettings kSmsTransfer{5000, 4000, 9600};
constexpr uint8_t kSmsProgressMode = 3;
constexpr uint32_t kMemoryWaitMs = 2000;
// Stands in the programming error text where a transfer result would be when no target device is
// found.
constexpr char kNoTarget[] = "-1000";

QString Composed(int text, int value) { return ComposedText(text, QString::number(value)); }

}  // namespace

SmsUpdate::SmsUpdate(TNauriDataModule& dataModule) : dataModule_(dataModule) {}

// For failures inside Program; the checks in UpdateSmsModule call ShowError directly, because
// RefreshStopped is not yet in place there.
void SmsUpdate::Fail(const QString& text) {
  dataModule_.SetRefreshMode(1);
  ShowError(text, txSmsUpdateCaption);
}

void SmsUpdate::UpdateSmsModule(const QString& packageFile) {
  TNauriDataModule& module = dataModule_;
  TQylMsConnection& connection = *module.QylMsConnection;
  // Declared ahead of the first return, so that its destructor puts the answer time-out back on
  // the early ways out too.
  const AnswerTimeoutKept answerTimeout(connection);
  if (!connection.GetBusConnected()) return;
  if (!QFileInfo(packageFile).isFile()) {
    ShowError(qyl::Text(txSmsPackageMissing), txSmsUpdateCaption);
    return;
  }
  bool bootMode = false;
  if (!SelectModuleTarget(*module.ModuloSMS, *module.BootLoaders, bootMode)) {
    ShowError(ComposedText(txSmsProgrammingError, QLatin1String(kNoTarget)), txSmsUpdateCaption);
    return;
  }

  // The whole package is read and checked before the module hears anything.
  const std::unique_ptr<ModulePackage> package = ModulePackage::Open(packageFile);
  if (!package) {
    ShowError(qyl::Text(txSmsPackageUnreadable), txSmsUpdateCaption);
    return;
  }
  QByteArray firmware;
  if (!package->Deciphered(kModuleFirmwareResource, firmware) || !ValidFirmwareText(firmware)) {
    ShowError(qyl::Text(txSmsFirmwareInvalid), txSmsUpdateCaption);
    return;
  }
  QByteArray image;
  if (!package->Deciphered(kModuleImageResource, image)) {
    ShowError(qyl::Text(txSmsMemoryImageInvalid), txSmsUpdateCaption);
    return;
  }
  // From here until the end of Program the marker stays false, so a run that breaks off leaves the
  // memory marked invalid.
  if (!bootMode && !module.WriteSmsMemoryMarker(false)) {
    ShowError(qyl::Text(txSmsInvalidMarkerFailed), txSmsUpdateCaption);
    return;
  }

  const RefreshStopped refresh(module);
  auto progress = std::make_unique<TFormAggiorna>();
  // Declared after progress and so destroyed before it, which ends the registration while the form
  // still exists.
  const ProgressRegistered registered(connection, *progress);
  progress->SetUpdateMode(kSmsProgressMode);
  ApplyTransferSettings(connection, kSmsTransfer);
  progress->show();
  // The size handed over is that of the enciphered container, not of image; it becomes the
  // progress total of the memory step.
  Program(std::move(firmware), image, static_cast<int>(package->Container(kModuleImageResource).size()), bootMode,
          *progress);
}

void SmsUpdate::Program(QByteArray firmware, const QByteArray& image, int containerSize, bool bootMode,
                        TFormAggiorna& progress) {
  TNauriDataModule& module = dataModule_;
  TQylMsConnection& connection = *module.QylMsConnection;
  progress.SetUpdateStep(usLoading);
  // Nothing is loaded here: the step is marked at once, as done for a running module and as failed
  // for one in its boot loader.
  progress.SetUpdateStepResult(!bootMode);
  progress.SetUpdateStep(usFirmware);
  progress.FProgressTotal = static_cast<int>(firmware.size());
  const int result = connection.UpgradeFirmware(firmware, true, {});
  firmware.clear();
  if (result != 0) {
    progress.SetUpdateStepResult(false);
    Fail(Composed(txSmsProgrammingError, result));
    return;
  }
  progress.SetUpdateStepResult(true);
  if (bootMode) {
    TMsDevice& loaders = *module.BootLoaders;
    // The address comes from the loader entry chosen by SelectModuleTarget, so adoption has to
    // precede the deletion of that entry. The steps below address ModuloSMS and need the module
    // listed there.
    if (!module.ModuloSMS->ConnectNewDevice(loaders.GetSelectedAddress())) {
      Fail(qyl::Text(txSmsNotAdopted));
      return;
    }
    loaders.DeleteSelectedDevice();
  }

  progress.SetUpdateStep(usLanguages);
  progress.FProgressTotal = containerSize;
  // QBuffer takes a pointer to a non-const QByteArray, hence the copy of image.
  QByteArray bytes = image;
  QBuffer stream(&bytes);
  stream.open(QIODevice::ReadOnly);
  module.SetDeviceEchoOff(module.ModuloSMS);
  // Phase 0 zeroes the byte count. SetUpdateStep resets just the displayed percentage, so bytes
  // counted during the firmware step would otherwise carry over.
  progress.AddUpdateProgress(0, 0);
  module.QylMsConnection->WaitDuringBusWork(kMemoryWaitMs);
  const int written = module.WriteSmsMemoryImage(&stream, &progress);
  // Echo comes back on before the result is examined, so a failed write restores it as well.
  module.SetDeviceEchoOn(module.ModuloSMS);
  if (written != 0) {
    progress.SetUpdateStepResult(false);
    Fail(Composed(txSmsMemoryWriteError, written));
    return;
  }
  progress.SetUpdateStepResult(true);
  module.QylMsConnection->WaitDuringBusWork(kMemoryWaitMs);
  progress.SetUpdateStep(usDownloading);
  if (bootMode) {
    progress.SetUpdateStepResult(false);
  } else {
    RestoreModuleItems(*module.ModuloSMS);
    progress.SetUpdateStepResult(true);
  }
  module.QylMsConnection->WaitDuringBusWork(kMemoryWaitMs);
  // Written last, so the memory is marked valid only after the image write has succeeded and the
  // restore stage has been passed.
  const bool valid = module.WriteSmsMemoryMarker(true);
  progress.SetUpdateStepResult(valid);
  if (!valid) {
    Fail(qyl::Text(txSmsValidMarkerFailed));
    return;
  }
  module.SetRefreshMode(1);
  qyl::OpenPrompt open;
  qyl::Prompt().ShowMessage(qyl::PromptIcon::None, qyl::Text(txSmsUpdated), qyl::Text(txSmsUpdateCaption));
}

}  // namespace qyl::update
