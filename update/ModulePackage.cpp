/*
 * Reads the contents of a package file out of its resources. Open builds the object or gives null;
 * Deciphered takes the raw bytes from Container and runs them through the file cipher in memory,
 * while ImageVersion reads a plain resource with no deciphering. PackageImageVersion joins opening
 * and reading for callers that need just the version number.
 */
#include "update/ModulePackage.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include "cipher/FileCipher.h"
#include "pe/PeFile.h"
#include "texts/TextSource.h"
#include "update/UpdateWindows.h"

namespace qyl::update {
namespace {

constexpr uint16_t kImageVersionResource = 10000;

}  // namespace

ModulePackage::ModulePackage(std::unique_ptr<qyl::PeFile> file) : file_(std::move(file)) {}

ModulePackage::~ModulePackage() = default;

std::unique_ptr<ModulePackage> ModulePackage::Open(const QString& path) {
  if (!QFileInfo(path).isFile()) return nullptr;
  // A std::exception thrown while the file is parsed becomes null here, so callers have one result
  // to test.
  try {
    auto file = std::make_unique<qyl::PeFile>(qyl::PeFile::FromFile(QFile::encodeName(path).toStdString()));
    // make_unique cannot reach the private constructor, hence the plain new.
    return std::unique_ptr<ModulePackage>(new ModulePackage(std::move(file)));
  } catch (const std::exception&) {
    return nullptr;
  }
}

QByteArray ModulePackage::Container(int id) const {
  static const qyl::ResourceKey fileType = qyl::ResourceKey::Named("FILE");
  const std::optional<qyl::Resource> resource = file_->FindResource(fileType, static_cast<uint16_t>(id));
  if (!resource) return {};
  const std::span<const uint8_t> bytes = file_->ResourceData(*resource);
  // QByteArray copies the bytes, so the result does not depend on the storage behind the span.
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

bool ModulePackage::Deciphered(int id, QByteArray& plain) const {
  plain.clear();
  QByteArray container = Container(id);
  if (container.isEmpty()) return false;
  QBuffer source(&container);
  QBuffer destination(&plain);
  source.open(QIODevice::ReadOnly);
  destination.open(QIODevice::WriteOnly);
  // Content that deciphers to nothing counts as a failure, and plain is emptied again so that no
  // partly deciphered bytes reach the caller.
  if (DecryptFileStream(&source, &destination) == fcOk && !plain.isEmpty()) return true;
  plain.clear();
  return false;
}

int ModulePackage::ImageVersion() const {
  const std::optional<qyl::Resource> resource = file_->FindResource(qyl::kResourceRcData, kImageVersionResource);
  if (!resource) return 0;
  const std::span<const uint8_t> bytes = file_->ResourceData(*resource);
  uint32_t version = 0;
  // Bytes 34 12 give 0x34 | 0x12 << 8 = 0x1234; bytes after the fourth are ignored.
  for (size_t i = 0; i < bytes.size() && i < 4; ++i) version |= uint32_t(bytes[i]) << (8 * i);
  return static_cast<int>(version);
}

int PackageImageVersion(const QString& path, int caption, int text) {
  // A missing file ends here without a message; Open would give the same null for it as for an
  // unreadable one and so bring up the error box.
  if (!QFileInfo(path).isFile()) return 0;
  const std::unique_ptr<ModulePackage> package = ModulePackage::Open(path);
  if (!package) {
    ShowError(qyl::Text(text), caption);
    return 0;
  }
  return package->ImageVersion();
}

}  // namespace qyl::update
