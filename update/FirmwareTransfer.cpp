/*
 * Shared helpers for firmware transfers: they check or decipher a firmware text, set the
 * connection's timing, and pass progress to the form. Three guard objects tie a temporary state to
 * a scope, so an early return undoes it as well: the registered callback, the stopped refresh and
 * the answer time-out.
 */
#include "update/FirmwareTransfer.h"

#include <QBuffer>
#include <QFile>
#include <algorithm>

#include "bus/FirmwareText.h"
#include "cipher/FileCipher.h"
#include "connection/TQylMsConnection.h"
#include "datamodule/TNauriDataModule.h"
#include "update/TFormAggiorna.h"

namespace qyl::update {
namespace {

// One value for the whole program, used by ApplyTransferSettings; code that calls SetBootTime
// directly is not affected.
int bootTimeDivisor = 1;
constexpr uint8_t kClockOnlyRefresh = 1;

}  // namespace

bool ValidFirmwareText(const QByteArray& firmware) {
  qyl::bus::TFirmwareSource source;
  source.OpenCopy(reinterpret_cast<const uint8_t*>(firmware.constData()), static_cast<size_t>(firmware.size()));
  return source.Check() == qyl::bus::TFirmwareTextCheck::Valid;
}

bool ReadFirmwareImage(const QString& imageFile, QByteArray& image) {
  image.clear();
  QFile file(imageFile);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QBuffer stream(&image);
  stream.open(QIODevice::WriteOnly);
  // Deciphering writes straight into image, so a failure can leave part of the text there; it is
  // cleared before returning.
  if (DecryptFileStream(&file, &stream) != fcOk || !ValidFirmwareText(image)) {
    image.clear();
    return false;
  }
  return true;
}

void ApplyTransferSettings(TQylMsConnection& connection, const TransferSettings& settings) {
  connection.SetAnswerTimeout(settings.answerTimeoutMs);
  connection.SetBootBaudRate(settings.bootBaudRate);
  // Whole-number division: 4000 ms with divisor 3 gives 1333.
  connection.SetBootTime(settings.bootTimeMs / bootTimeDivisor);
}

// Values below 1 become 1, which rules out a division by zero. A change counts from the next
// ApplyTransferSettings on.
void SetBootTimeDivisor(int divisor) { bootTimeDivisor = std::max(divisor, 1); }

bool ForwardProgress(void* form, int32_t phase, int32_t value) {
  return static_cast<TFormAggiorna*>(form)->AddUpdateProgress(phase, value);
}

ProgressRegistered::ProgressRegistered(TQylMsConnection& connection, TFormAggiorna& form) : connection_(connection) {
  connection_.RegisterCallBack({ForwardProgress, &form});
}

// Registers an empty callback rather than the previous one, so these objects must not be nested.
ProgressRegistered::~ProgressRegistered() { connection_.RegisterCallBack({}); }

// The restoring member is built before the body runs, so it exists before the mode is set to 0.
RefreshStopped::RefreshStopped(TNauriDataModule& dataModule) : restore_(dataModule, kClockOnlyRefresh) {
  dataModule.SetRefreshMode(0);
}

AnswerTimeoutKept::AnswerTimeoutKept(TQylMsConnection& connection)
    : connection_(connection), ms_(connection.AnswerTimeout()) {}

AnswerTimeoutKept::~AnswerTimeoutKept() { connection_.SetAnswerTimeout(ms_); }

}  // namespace qyl::update
