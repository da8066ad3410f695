// The selected controller update package: a PE file read as data with the project's reader.
#include "datamodule/TNauriDataModule.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <optional>

#include "cipher/FileCipher.h"
#include "pe/PeFile.h"

namespace {

// Everything is read from numbered resources of the package, which is loaded on first use: the
// getters for kind, format and contents call LoadUpdatePackage when no handle is held. The path
// and the loaded package have separate lives, so freeing the package keeps the path and a later
// call can load it again. Kind, format and strings are read as they are, while the contents stored
// under the FILE type are deciphered on the way out.
constexpr uint16_t kStringCountResource = 10000;
constexpr uint16_t kFirstStringResource = 10001;
constexpr uint16_t kKindResource = 20000;
constexpr uint16_t kFormatResource = 23000;
constexpr int kMaxPackageStrings = 254;
constexpr int kMaxPackageStringLength = 63;

const qyl::ResourceKey& FileType() {
  static const qyl::ResourceKey type = qyl::ResourceKey::Named("FILE");
  return type;
}

// The 32-bit little-endian value at the start of an RCDATA resource, a shorter one padded with
// zero bytes; none when the resource is missing.
std::optional<int32_t> RcDataValue(const qyl::PeFile& file, uint16_t id) {
  const std::optional<qyl::Resource> resource = file.FindResource(qyl::kResourceRcData, id);
  if (!resource) return std::nullopt;
  const std::span<const uint8_t> bytes = file.ResourceData(*resource);
  uint32_t value = 0;
  // The lowest byte comes first: 01 02 gives 0x0201, or 513. Working unsigned keeps the shift into
  // the top bit well defined.
  for (size_t i = 0; i < bytes.size() && i < 4; ++i) value |= uint32_t(bytes[i]) << (8 * i);
  return static_cast<int32_t>(value);
}

std::span<const uint8_t> FileResource(const qyl::PeFile& file, int id) {
  // The range is checked before narrowing, or id 65537 would fetch resource 1.
  if (id < 0 || id > 0xFFFF) return {};
  const std::optional<qyl::Resource> resource = file.FindResource(FileType(), static_cast<uint16_t>(id));
  return resource ? file.ResourceData(*resource) : std::span<const uint8_t>();
}

// Copies nothing, so the view is valid only as long as the bytes beneath it.
QByteArrayView View(std::span<const uint8_t> bytes) {
  return QByteArrayView(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

// The members are replaced after the last check, so a failed load leaves the earlier ones
// untouched.
bool TNauriDataModule::LoadUpdatePackage() {
  if (!QFileInfo(UpdatePackagePath).isFile()) return false;
  std::unique_ptr<qyl::PeFile> file;
  try {
    file = std::make_unique<qyl::PeFile>(qyl::PeFile::FromFile(QFile::encodeName(UpdatePackagePath).toStdString()));
  } catch (const std::exception&) {
    return false;
  }
  const int count = RcDataValue(*file, kStringCountResource).value_or(0);
  // A count out of range rejects the whole package, whereas a missing count resource reads as 0
  // strings.
  if (count < 0 || count > kMaxPackageStrings) return false;
  QStringList strings;
  for (int i = 0; i < count; ++i) {
    // A missing string becomes an empty one, so string i always stands for resource 10001 + i.
    const std::u16string text = file->LoadString(kFirstStringResource + i).value_or(std::u16string());
    strings << QString::fromStdU16String(text).left(kMaxPackageStringLength);
  }
  UpdatePackageHandle = std::move(file);
  UpdatePackageStringCount = count;
  UpdatePackageKind = RcDataValue(*UpdatePackageHandle, kKindResource).value_or(0);
  UpdatePackageStrings = strings;
  return true;
}

void TNauriDataModule::FreeUpdatePackage() {
  UpdatePackageHandle.reset();
  UpdatePackageStrings.clear();
  UpdatePackageStringCount = 0;
  UpdatePackageKind = 0;
}

void TNauriDataModule::UnloadUpdatePackage() {
  FreeUpdatePackage();
  UpdatePackagePath.clear();
}

// Selecting the same path again keeps the loaded package.
void TNauriDataModule::SetUpdatePackagePath(const QString& path) {
  if (path != UpdatePackagePath) UnloadUpdatePackage();
  UpdatePackagePath = path;
}

// 0 stands for a package that cannot be loaded as well as for a missing kind resource.
int TNauriDataModule::GetPackageKind() {
  if (!UpdatePackageHandle && !LoadUpdatePackage()) return 0;
  UpdatePackageKind = RcDataValue(*UpdatePackageHandle, kKindResource).value_or(0);
  return UpdatePackageKind;
}

int TNauriDataModule::GetPackageFormat() {
  if (!UpdatePackageHandle && !LoadUpdatePackage()) return 0;
  return RcDataValue(*UpdatePackageHandle, kFormatResource).value_or(0);
}

// Unlike the other getters this one does not load the package; before a load it returns an empty
// string.
QString TNauriDataModule::GetPackageString(int index) const {
  return index >= 0 && index < UpdatePackageStrings.size() ? UpdatePackageStrings[index] : QString();
}

bool TNauriDataModule::ReadPackageBuffer(int16_t id, QByteArray& buffer) {
  // Cleared first, so no old contents remain when the package or the resource is missing.
  buffer.clear();
  if (!UpdatePackageHandle && !LoadUpdatePackage()) return false;
  const std::span<const uint8_t> resource = FileResource(*UpdatePackageHandle, id);
  return !resource.empty() && DecryptResourceBuffer(View(resource), buffer);
}

bool TNauriDataModule::ReadPackageStream(int id, QIODevice* out) {
  if (!out || (!UpdatePackageHandle && !LoadUpdatePackage())) return false;
  const std::span<const uint8_t> resource = FileResource(*UpdatePackageHandle, id);
  bool deciphered = false;
  if (!resource.empty()) {
    // QBuffer works on a QByteArray, so the resource is copied into one that outlives the reading.
    QByteArray container = View(resource).toByteArray();
    QBuffer source(&container);
    source.open(QIODevice::ReadOnly);
    out->seek(0);
    deciphered = DecryptFileStream(&source, out) == fcOk;
    // Rewound after a failure too, so out may then hold partial data; with a missing resource it
    // is not touched.
    out->seek(0);
  }
  // The path stays selected, so the next use loads the package again.
  if (!deciphered) FreeUpdatePackage();
  return deciphered;
}
