/*
 * Updates the Ethernet module in two parts, first its firmware and then the file-system image in
 * its flash, and compares the image's CRC with one the module computes itself.
 * UpdateEthernetModule checks the package, transfers the firmware, lets AfterTransfer settle the
 * start page, and hands image and page to WriteAndVerify. VerifyEthernetFileSystem makes the same
 * comparison without writing. Both go through ModuleFlashCrc, which changes the connection's
 * answer time-out, so each public method keeps the old value in a guard from its start.
 */
#include "update/EthernetUpdate.h"

#include <QBuffer>
#include <QFileInfo>

#include <array>
#include <memory>

#include "connection/TQylMsConnection.h"
#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "datamodule/ItemCatalogue.h"
#include "datamodule/TExtMemoryHandler.h"
#include "datamodule/TNauriDataModule.h"
#include "prompt/PromptService.h"
#include "texts/TextSource.h"
#include "update/FirmwareTransfer.h"
#include "update/ModulePackage.h"
#include "update/ModuleRestore.h"
#include "update/ModuleTarget.h"
#include "update/ModuleUpdateTexts.h"
#include "update/Mycrc32.h"
#include "update/TFormAggiorna.h"
#include "update/UpdateTexts.h"
#include "update/UpdateWindows.h"

namespace qyl::update {
namespace {

constexpr TransferSettings kEthernetTransfer{5000, 4000, 9600};
constexpr uint8_t kEthernetProgressMode = 2;
constexpr uint8_t kFlashCrcCommand = 138;
constexpr char kNoTarget[] = "-1000";
constexpr char kStartPageItem[] = "FileSystemStartPage";

// Most significant byte first: 8712, or 0x2208, becomes 00 00 22 08.
void PutBigEndian(uint32_t value, uint8_t* out) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

uint32_t BigEndian(const uint8_t* in) {
  return uint32_t(in[0]) << 24 | uint32_t(in[1]) << 16 | uint32_t(in[2]) << 8 | in[3];
}

uint32_t ImageCrc(const QByteArray& image) {
  tCrc32 crc;
  crc.Init();
  crc.Update(image.constData(), static_cast<unsigned>(image.size()));
  return crc.GetCrc();
}

// Padded with zeros to eight digits, so that two CRCs line up: 0x1A2B becomes 00001A2B.
QString Hex8(uint32_t value) { return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper(); }

void Inform(const QString& text) {
  qyl::OpenPrompt open;
  qyl::Prompt().ShowMessage(qyl::PromptIcon::None, text, qyl::Text(txEthernetUpdateCaption));
}

// The test is for a null string, not an empty one: an empty argument that is not null still goes
// through ComposedText.
void ShowEthernetError(int text, const QString& argument = {}) {
  ShowError(argument.isNull() ? qyl::Text(text) : ComposedText(text, argument), txEthernetUpdateCaption);
}

}  // namespace

std::optional<uint32_t> ModuleFlashCrc(TNauriDataModule& dataModule, uint32_t first, uint32_t size) {
  TQylMsConnection& connection = *dataModule.QylMsConnection;
  // The time-out grows with the range because the module has to read all of it before answering.
  // It is not put back here; the callers' AnswerTimeoutKept does that.
  connection.SetAnswerTimeout(static_cast<int>(size / 2));
  std::array<uint8_t, 8> data{};
  PutBigEndian(first, data.data());
  // The command takes the last address inclusive: first 8712 and size 1000 give 9711, with a
  // time-out of 500 ms.
  PutBigEndian(first + size - 1, data.data() + 4);
  int length = static_cast<int>(data.size());
  // The buffer and length serve both ways: eight bytes go out, and the answer overwrites them.
  // Fewer than four bytes back cannot hold a CRC.
  if (!dataModule.ModuloEthernet->SendCommand(kFlashCrcCommand, data.data(), length, static_cast<int>(data.size())) ||
      length < 4)
    return std::nullopt;
  return BigEndian(data.data());
}

EthernetUpdate::EthernetUpdate(TNauriDataModule& dataModule) : dataModule_(dataModule) {}

// For failures after the refresh was stopped. Earlier ones call ShowEthernetError directly, as
// they have no refresh to bring back.
void EthernetUpdate::Fail(int text, const QString& argument) {
  dataModule_.SetRefreshMode(1);
  ShowEthernetError(text, argument);
}

int EthernetUpdate::StartPage() {
  TMsBaseData* item = FindItem(*dataModule_.ModuloEthernet, kStartPageItem);
  return item->GetDefined() ? static_cast<int>(item->GetValue()) : kDefaultFileSystemStartPage;
}

bool EthernetUpdate::AfterTransfer(bool bootMode, TFormAggiorna& progress, int oldPage, int& newPage) {
  TMsDevice& ethernet = *dataModule_.ModuloEthernet;
  // A module found in its boot loader had no items to save, so the step is marked as not done and
  // newPage keeps the caller's default. The loader's entry is deleted only after the adoption
  // worked, because its address is needed for it.
  if (bootMode) {
    progress.SetUpdateStepResult(false);
    TMsDevice& loaders = *dataModule_.BootLoaders;
    if (!ethernet.ConnectNewDevice(loaders.GetSelectedAddress())) return false;
    loaders.DeleteSelectedDevice();
    return true;
  }
  RestoreModuleItems(ethernet);
  progress.SetUpdateStepResult(true);
  TMsBaseData* startPage = FindItem(ethernet, kStartPageItem);
  // The new page counts only if the item is defined and could be read afresh from the module.
  // Otherwise the default stays and no pages are cleared.
  if (startPage->CheckDefined() && startPage->UpdateDataInstance()) {
    newPage = static_cast<int>(startPage->GetValue());
    dataModule_.ClearExtMemoryPages(oldPage, newPage);
  }
  return true;
}

void EthernetUpdate::WriteAndVerify(const QByteArray& image, TFormAggiorna& progress, int page) {
  TNauriDataModule& module = dataModule_;
  progress.FProgressTotal = static_cast<int>(image.size());  // the writer counts every byte: the bar ends full
  const auto size = static_cast<uint32_t>(image.size());
  const TExtMemoryHandler& flash = *module.ExtMemory;
  // Position of the image's last byte, counted from the first page after the reserved ones. With 3
  // reserved pages of 264 bytes, page 33 and 1000 bytes give 30 * 264 + 999 = 8919. The 64-bit
  // type keeps the product from overflowing.
  const qint64 last = qint64(page - flash.ReservedPages()) * flash.BytesPerPage + size - 1;
  // Stands unless the write is tried, so an image that does not fit is reported like a write error
  // without a byte being sent.
  int result = TExtMemoryHandler::kBeyondCapacity;
  if (page >= flash.ReservedPages() && last <= flash.GetCapacity()) {
    // QBuffer wants a non-const array; as it is only read, the copy goes on sharing the image's
    // bytes.
    QByteArray bytes = image;
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    module.SetDeviceEchoOff(module.ModuloEthernet);
    progress.AddUpdateProgress(0, 0);
    result = module.WriteExtMemoryImage(&stream, &progress, page);
    module.SetDeviceEchoOn(module.ModuloEthernet);
  }
  // Asked only after a complete write. The address counts from the start of the flash, reserved
  // pages included: page 33 begins at byte 8712.
  const std::optional<uint32_t> moduleCrc =
      result == 0 ? ModuleFlashCrc(module, static_cast<uint32_t>(page) * kFlashPageBytes, size) : std::nullopt;
  module.SetRefreshMode(1);  // the closing box waits with the clock-only refresh
  if (result != 0) {
    ShowError(ComposedText(txFileSystemWriteError, QString::number(result)), txFileSystemCaption);
    return;
  }
  const uint32_t crc = ImageCrc(image);
  // No answer is not treated as a failed update: the user is told that the module was updated but
  // the CRC not verified. Only a differing CRC gives an error, with both values.
  if (!moduleCrc) {
    Inform(qyl::Text(txEthernetUpdated) + QStringLiteral("\nCRC not verified"));
  } else if (*moduleCrc == crc) {
    Inform(qyl::Text(txEthernetUpdated));
  } else {
    qyl::OpenPrompt open;
    qyl::Prompt().ShowMessage(qyl::PromptIcon::Error,
                              QStringLiteral("Errore CRC: PC = 0x") + Hex8(crc) + QStringLiteral("\nEthernit = 0x") +
                                  Hex8(*moduleCrc),
                              QStringLiteral("Errore CRC"));
  }
}

void EthernetUpdate::UpdateEthernetModule(const QString& packageFile) {
  TNauriDataModule& module = dataModule_;
  TQylMsConnection& connection = *module.QylMsConnection;
  const AnswerTimeoutKept answerTimeout(connection);
  if (!connection.GetBusConnected()) return;
  if (!QFileInfo(packageFile).isFile()) {
    ShowEthernetError(txEthernetPackageMissing);
    return;
  }
  bool bootMode = false;
  if (!SelectModuleTarget(*module.ModuloEthernet, *module.BootLoaders, bootMode)) {
    ShowEthernetError(txEthernetProgrammingError, QLatin1String(kNoTarget));
    return;
  }
  // Read now, while the module still runs its application; a boot loader has no such item, so the
  // default is used. The old page is needed later to clear the pages between the old start and the
  // new one.
  const int oldPage = bootMode ? kDefaultFileSystemStartPage : StartPage();
  int newPage = kDefaultFileSystemStartPage;

  // The whole package is read and checked before the module leaves its application.
  const std::unique_ptr<ModulePackage> package = ModulePackage::Open(packageFile);
  if (!package) {
    ShowEthernetError(txEthernetPackageUnreadable);
    return;
  }
  QByteArray firmware;
  if (!package->Deciphered(kModuleFirmwareResource, firmware) || !ValidFirmwareText(firmware)) {
    ShowEthernetError(txEthernetFirmwareInvalid);
    return;
  }
  QByteArray image;
  if (!package->Deciphered(kModuleImageResource, image)) {
    ShowError(qyl::Text(txFileSystemImageInvalid), txFileSystemCaption);
    return;
  }

  // Declared before the form, so it is destroyed after it: locals go in reverse order.
  const RefreshStopped refresh(module);
  auto progress = std::make_unique<TFormAggiorna>();
  const ProgressRegistered registered(connection, *progress);
  progress->SetUpdateMode(kEthernetProgressMode);
  ApplyTransferSettings(connection, kEthernetTransfer);
  progress->show();
  progress->SetUpdateStep(usLoading);
  progress->SetUpdateStepResult(!bootMode);
  progress->SetUpdateStep(usFirmware);
  progress->FProgressTotal = static_cast<int>(firmware.size());
  const int result = connection.UpgradeFirmware(firmware, true, {});
  firmware.clear();
  if (result != 0) {
    progress->SetUpdateStepResult(false);
    // The form is closed before the message box opens.
    progress.reset();
    Fail(txEthernetProgrammingError, QString::number(result));
    return;
  }
  progress->SetUpdateStepResult(true);
  progress->SetUpdateStep(usDownloading);
  if (!AfterTransfer(bootMode, *progress, oldPage, newPage)) {
    progress.reset();
    Fail(txEthernetNotAdopted);
    return;
  }
  progress->SetUpdateStep(usLanguages);
  WriteAndVerify(image, *progress, newPage);
}

// Every doubt counts as a match: no file, no module, an unreadable package or no CRC answer all
// return true. Only a proven difference asks for the image to be written again.
bool EthernetUpdate::VerifyEthernetFileSystem(const QString& packageFile) {
  TNauriDataModule& module = dataModule_;
  const AnswerTimeoutKept answerTimeout(*module.QylMsConnection);
  if (!QFileInfo(packageFile).isFile() || !module.HasEthernetModule()) return true;
  const std::unique_ptr<ModulePackage> package = ModulePackage::Open(packageFile);
  QByteArray image;
  if (!package || !package->Deciphered(kModuleImageResource, image)) return true;
  const uint32_t crc = ImageCrc(image);
  const std::optional<uint32_t> moduleCrc =
      ModuleFlashCrc(module, static_cast<uint32_t>(StartPage()) * kFlashPageBytes, static_cast<uint32_t>(image.size()));
  return !moduleCrc || *moduleCrc == crc;
}

}  // namespace qyl::update
