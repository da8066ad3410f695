// What the update routines' firmware transfers share: the check of a deciphered firmware text,
// the connection's settings for a family's transfer, the progress form as the transfer's callback
// while it lives, the refresh stopped while a routine works on the bus, and the answer time-out
// put back on every way out.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

#include "datamodule/RefreshRestore.h"

class TFormAggiorna;
class TQylMsConnection;

namespace qyl::update {

// True when the text is a firmware text the bus library would send.
bool ValidFirmwareText(const QByteArray& firmware);

// The image file deciphered into image and its firmware text checked; false leaves image empty.
bool ReadFirmwareImage(const QString& imageFile, QByteArray& image);

struct TransferSettings {
  int answerTimeoutMs;
  int bootTimeMs;
  int bootBaudRate;
};

// Sets the connection's answer time-out, boot time and boot baud rate for a transfer. The bus
// library really waits its boot times; tests shorten them by a divisor (1 in the program).
void ApplyTransferSettings(TQylMsConnection& connection, const TransferSettings& settings);
void SetBootTimeDivisor(int divisor);

// The progress callback of a transfer: form is the TFormAggiorna that shows it.
bool ForwardProgress(void* form, int32_t phase, int32_t value);

// The form registered as the callback of the connection's transfers while this lives; none
// afterwards, so that no later transfer reports to a freed form. Declared after the form it names.
class ProgressRegistered {
 public:
  ProgressRegistered(TQylMsConnection& connection, TFormAggiorna& form);
  ~ProgressRegistered();
  ProgressRegistered(const ProgressRegistered&) = delete;
  ProgressRegistered& operator=(const ProgressRegistered&) = delete;

 private:
  TQylMsConnection& connection_;
};

// The data module's refresh stopped (mode 0) while an update works on the bus: a refresh tick
// that the progress form's message pump let through would poll the main unit and make it the
// bus's current device under the transfer. On every way out the clock-only refresh (mode 1) runs
// again, unless a step set another mode meanwhile or the system is no longer connected; a routine
// that shows a box sets mode 1 itself before it, so that the refresh runs while the box waits.
class RefreshStopped {
 public:
  explicit RefreshStopped(TNauriDataModule& dataModule);

 private:
  TRefreshRestore restore_;
};

// Puts the connection's answer time-out back whichever way the routine ends.
class AnswerTimeoutKept {
 public:
  explicit AnswerTimeoutKept(TQylMsConnection& connection);
  ~AnswerTimeoutKept();
  AnswerTimeoutKept(const AnswerTimeoutKept&) = delete;
  AnswerTimeoutKept& operator=(const AnswerTimeoutKept&) = delete;

 private:
  TQylMsConnection& connection_;
  int ms_;
};

}  // namespace qyl::update
