// Whole memory images: the Ethernet module's web file system in its external flash, cleared page
// ranges there, and the SMS module's memory with its validity marker.
#include <QIODevice>
#include <array>

#include "connection/BusWork.h"
#include "connection/TQylMsConnection.h"
#include "data/TMsDevice.h"
#include "datamodule/RefreshRestore.h"
#include "datamodule/TExtMemoryHandler.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/UpdateProgressView.h"

namespace {

constexpr int kNoStream = 4;
constexpr int kSmsBlockFailed = 6;
constexpr int kSmsMemoryArea = 192;
constexpr int kSmsBlockBytes = 64;
constexpr std::array<uint8_t, 2> kValidMarker{0xAC, 0xCA};
constexpr std::array<uint8_t, 2> kInvalidMarker{0xAB, 0xBA};

// Percent of the stream written so far.
int Percent(qint64 done, qint64 size) { return size > 0 ? static_cast<int>(done * 100 / size) : 100; }

// Lets the windows repaint and the timers run; the user waits for the update, and input made
// meanwhile is dropped.
void PumpEvents() { qyl::connection::ProcessBusWorkEvents(); }

}  // namespace

void TNauriDataModule::ClearExtMemoryPages(int firstPage, int endPage) {
  if (firstPage >= endPage) return;
  const int end = (endPage - ExtMemory->ReservedPages()) * ExtMemory->BytesPerPage;
  ExtMemory->SetOpen(true);
  ExtMemory->Seek((firstPage - ExtMemory->ReservedPages()) * ExtMemory->BytesPerPage);
  while (ExtMemory->ErrorCode() == 0 && ExtMemory->GetPosition() < end) ExtMemory->WriteByte(0);
  ExtMemory->SetOpen(false);
}

int TNauriDataModule::WriteExtMemoryImage(QIODevice* stream, TUpdateProgressView* form, int startPage) {
  if (!stream) return kNoStream;
  if (!CanStartFileOperation()) return TExtMemoryHandler::kCommandFailed;
  const TFileOperation running(*this);
  const QByteArray image = stream->seek(0) ? stream->readAll() : QByteArray();
  const TRefreshRestore refresh(*this);
  SetRefreshMode(0);
  ExtMemory->SetOpen(true);
  ExtMemory->Seek((startPage - ExtMemory->ReservedPages()) * ExtMemory->BytesPerPage);
  for (qsizetype written = 0; written < image.size() && ExtMemory->ErrorCode() == 0; ++written) {
    ExtMemory->WriteByte(static_cast<uint8_t>(image[written]));
    host_.ShowFileSystemProgress(Percent(written + 1, image.size()), form);
    PumpEvents();
    if (CommunicationAborted) ExtMemory->SetError(TExtMemoryHandler::kCommandFailed);
  }
  ExtMemory->SetOpen(false);
  return ExtMemory->ErrorCode();
}

std::optional<bool> TNauriDataModule::ReadSmsMemoryMarker() {
  ModuloSMS->UpdateSelectedDevice();
  std::array<uint8_t, 2> marker{};
  if (!QylMsConnection->ReadByAddress(ModuloSMS, 0, marker.data(), static_cast<int>(marker.size()), kSmsMemoryArea))
    return std::nullopt;
  return marker == kValidMarker;
}

bool TNauriDataModule::IsSmsMemoryValid() { return ReadSmsMemoryMarker().value_or(false); }

// The hourglass stays: the caller (a connection, an update) gives the cursor back when it ends.
bool TNauriDataModule::WriteSmsMemoryMarker(bool valid) {
  dialogs_.SetBusyCursor(true);
  ModuloSMS->UpdateSelectedDevice();
  const std::array<uint8_t, 2>& marker = valid ? kValidMarker : kInvalidMarker;
  return QylMsConnection->WriteByAddress(ModuloSMS, 0, marker.data(), static_cast<int>(marker.size()), kSmsMemoryArea);
}

int TNauriDataModule::WriteSmsMemoryImage(QIODevice* stream, TUpdateProgressView* form) {
  if (!stream) return kNoStream;
  if (!CanStartFileOperation()) return kSmsBlockFailed;
  const TFileOperation running(*this);
  const QByteArray image = stream->seek(0) ? stream->readAll() : QByteArray();
  ModuloSMS->UpdateSelectedDevice();
  for (qsizetype offset = 0; offset < image.size(); offset += kSmsBlockBytes) {
    std::array<uint8_t, kSmsBlockBytes> block{};  // past the image's end the block holds zeros
    const QByteArray part = image.mid(offset, kSmsBlockBytes);
    std::copy(part.begin(), part.end(), block.begin());
    if (offset == 0) std::copy(kInvalidMarker.begin(), kInvalidMarker.end(), block.begin());
    if (CommunicationAborted ||
        !QylMsConnection->WriteByAddress(ModuloSMS, static_cast<int>(offset), block.data(), kSmsBlockBytes, kSmsMemoryArea))
      return kSmsBlockFailed;
    if (form) form->SetUpdatePercent(Percent(offset + part.size(), image.size()));
    PumpEvents();
  }
  return 0;
}
