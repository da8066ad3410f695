// The Ethernet module's update: its firmware, then the web file system written into its flash
// from the file-system start page and proved by the module's own CRC of that flash range; and the
// same proof alone, which tells the update check whether a current module needs its image again.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

class TFormAggiorna;
class TNauriDataModule;

namespace qyl::update {

class ModulePackage;

// Flash geometry: pages of 264 bytes; the image starts at this page when the module does not say.
inline constexpr int kFlashPageBytes = 264;
inline constexpr int kDefaultFileSystemStartPage = 33;

// The module's CRC over flash bytes [first, first + size) by its command 138, sent to the
// selected Ethernet module with the answer time-out size / 2 ms; none when it gives no full answer.
std::optional<uint32_t> ModuleFlashCrc(TNauriDataModule& dataModule, uint32_t first, uint32_t size);

class EthernetUpdate {
 public:
  explicit EthernetUpdate(TNauriDataModule& dataModule);

  // Every message on the way; the answer time-out as it was on every way out. A package whose
  // firmware or image does not decipher, or whose firmware text is bad, leaves the module alone.
  // The refresh is stopped from the progress form's first message pump to the closing message.
  void UpdateEthernetModule(const QString& packageFile);
  // False only when the module answered the CRC command with a CRC other than the image's.
  bool VerifyEthernetFileSystem(const QString& packageFile);

 private:
  // The module's start page, or the default without the item.
  int StartPage();
  // After the transfer: the boot loader adopted, or the items restored and the pages from the
  // old to the new start page cleared; false when the adoption failed.
  bool AfterTransfer(bool bootMode, TFormAggiorna& progress, int oldPage, int& newPage);
  void WriteAndVerify(const QByteArray& image, TFormAggiorna& progress, int page);
  // The failure message of a transfer, with the clock-only refresh running while it waits.
  void Fail(int text, const QString& argument = {});

  TNauriDataModule& dataModule_;
};

}  // namespace qyl::update
