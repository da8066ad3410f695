// The SMS module's update: its memory marked invalid, the firmware, the memory image written from
// address 0, the configuration written back and the memory marked valid again.
#pragma once

#include <QByteArray>
#include <QString>

class TFormAggiorna;
class TNauriDataModule;

namespace qyl::update {

class ModulePackage;

class SmsUpdate {
 public:
  explicit SmsUpdate(TNauriDataModule& dataModule);

  // Every message on the way; the answer time-out as it was on every way out. A package whose
  // firmware or memory image does not decipher, or whose firmware text is bad, leaves the module
  // alone.
  void UpdateSmsModule(const QString& packageFile);

 private:
  // From the transfer to the valid marker; the form is shown.
  void Program(QByteArray firmware, const QByteArray& image, int containerSize, bool bootMode, TFormAggiorna& progress);
  // Refresh mode 1, then the error message.
  void Fail(const QString& text);

  TNauriDataModule& dataModule_;
};

}  // namespace qyl::update
