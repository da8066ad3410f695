// A module's update package (Ethernet or SMS module) read as data: the firmware container
// ("FILE" 13000), the image container ("FILE" 12000) and the image's version (RCDATA 10000).
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace qyl {
class PeFile;
}

namespace qyl::update {

inline constexpr int kModuleFirmwareResource = 13000;
inline constexpr int kModuleImageResource = 12000;

class ModulePackage {
 public:
  // Null when the file cannot be read as a package library.
  static std::unique_ptr<ModulePackage> Open(const QString& path);
  ~ModulePackage();

  // The enciphered bytes of a "FILE" resource; empty when it is missing.
  QByteArray Container(int id) const;
  // The resource deciphered; false when it is missing, empty or does not decipher.
  bool Deciphered(int id, QByteArray& plain) const;
  // The version of the image: RCDATA 10000 as a little-endian number, a shorter resource read as
  // if zero bytes followed; 0 when it is missing.
  int ImageVersion() const;

 private:
  explicit ModulePackage(std::unique_ptr<qyl::PeFile> file);

  std::unique_ptr<qyl::PeFile> file_;
};

// The image version of the package at path: 0 when the file is missing; when it cannot be read as
// a package library, an error box with the caption and text of those numbers, and 0.
int PackageImageVersion(const QString& path, int caption, int text);

}  // namespace qyl::update
