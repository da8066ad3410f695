// What the firmware updates share: the check of a deciphered firmware text, the progress
// callback that feeds the progress form, and the answer time-out kept across a transfer.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

class TQylMsConnection;

namespace qyl::update {

// The firmware text passes the bus library's own check.
bool ValidFirmwareText(const QByteArray& firmware);

// The image file deciphered into image and its firmware text checked; false leaves image empty.
bool ReadFirmwareImage(const QString& imageFile, QByteArray& image);

// The transfer's progress callback; form is the TFormAggiorna that shows it.
bool ForwardProgress(void* form, int32_t phase, int32_t value);

// Puts the connection's answer time-out back whichever way the transfer ends.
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
