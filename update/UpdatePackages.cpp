/*
 * Reads versions out of package file names, lists the matching files of a folder and picks the
 * package that fits the connected controller. PackageVersion packs six digits into the same number
 * that SelectControllerPackage computes from the device's two version bytes, so the two can be
 * compared directly. A version of 0 drops a file from the search.
 */
#include "update/UpdatePackages.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include "data/TMsDevice.h"
#include "datamodule/TNauriDataModule.h"
#include "update/UpdateFolders.h"
#include "bus/QylMsBus.h"

namespace qyl::update {
namespace {

bool PathLess(const TUpdatePackage& a, const TUpdatePackage& b) {
  return a.Path.compare(b.Path, Qt::CaseInsensitive) < 0;
}

}  // namespace

int DecimalOrZero(QStringView digits) {
  if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); })) return 0;
  return digits.toInt();
}

// "UpdateKivMA#001007_L01.dll" with six digits gives major 1 and minor 7, so 1 << 8 | 7 = 263. A
// part above 255 wraps: 257 counts as 1.
int PackageVersion(const QString& fileName, bool sixDigitVersion) {
  const qsizetype hash = fileName.indexOf(QLatin1Char('#'));
  if (hash < 0) return 0;
  const QStringView digits = QStringView(fileName).mid(hash + 1);
  if (!sixDigitVersion) return DecimalOrZero(digits.left(3));
  const int major = DecimalOrZero(digits.left(3));
  const int minor = DecimalOrZero(digits.mid(3, 3));
  return (major % 256) << 8 | (minor % 256);
}

std::optional<int> PackageLanguageVersion(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  const qsizetype at = name.indexOf(QStringLiteral("_L"));
  // No value means the name has no "_L", which differs from a 0 read from characters that are not
  // digits.
  if (at < 0) return std::nullopt;
  return DecimalOrZero(QStringView(name).mid(at + 2, 2));
}

}  // namespace qyl::update

bool FindUpdatePackages(TUpdatePackageList* list, const QString& folder, const QString& pattern,
                        bool sixDigitVersion, bool newestOnly) {
  const QDir directory(folder);
  if (!list || folder.isEmpty() || !directory.exists()) return false;
  list->clear();
  // Name order makes "the first found" of equal versions and times the lowest name.
  const QFileInfoList files = directory.entryInfoList({pattern}, QDir::Files, QDir::Name | QDir::IgnoreCase);
  // Versions of 0 are skipped, so the first package kept always exceeds this start value. An equal
  // version therefore implies a filled list, which list->front() below relies on.
  int best = 0;
  for (const QFileInfo& file : files) {
    const int version = qyl::update::PackageVersion(file.fileName(), sixDigitVersion);
    if (version == 0) continue;
    const TUpdatePackage package{directory.filePath(file.fileName()), version};
    if (!newestOnly) {
      list->append(package);
    } else if (version > best ||
               (version == best && file.lastModified() > QFileInfo(list->front().Path).lastModified())) {
      best = version;
      *list = {package};
    }
  }
  // std::unique removes only neighbouring duplicates, so the sort must come first and ignore
  // letter case in the same way.
  std::sort(list->begin(), list->end(), qyl::update::PathLess);
  list->erase(std::unique(list->begin(), list->end(),
                          [](const TUpdatePackage& a, const TUpdatePackage& b) {
                            return a.Path.compare(b.Path, Qt::CaseInsensitive) == 0;
                          }),
              list->end());
  return !list->isEmpty();
}

bool SelectControllerPackage(TNauriDataModule& dataModule) {
  const TDeviceProperties* controller = dataModule.Master->GetDeviceInstance(0);
  if (!controller) return false;
  const int version = controller->VersionHi * 256 + controller->VersionLo;
  TUpdatePackageList packages;
  // All versions are asked for, not just the newest, because the controller may run an older one.
  if (!FindUpdatePackages(&packages, qyl::update::FirmwareFolder(),
                          QString::fromLatin1(qyl::update::kControllerPackagePattern), true, false)) {
    return false;
  }
  // Packages of equal version differ in the rest of their path; the sort by path decides which
  // comes first.
  const auto match = std::find_if(packages.begin(), packages.end(),
                                  [version](const TUpdatePackage& p) { return p.Version == version; });
  if (match == packages.end()) return false;
  // The path is set before the format is asked for, and this function does not take it back when
  // the format does not match.
  dataModule.SetUpdatePackagePath(match->Path);
  return dataModule.GetPackageFormat() == qyl::update::kControllerPackageFormat;
}
