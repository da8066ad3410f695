// What the update routines' firmware transfers share: the check of a deciphered firmware text,
// the connection's settings for a family's transfer, the progress form as the transfer's callback
// and the answer time-out put back on every way out.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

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
