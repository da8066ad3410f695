// Update packages in the firmware folder: their file-name patterns, the version their names
// carry, the search that lists them and the choice of the controller package.
#pragma once

#include <QList>
#include <QString>

#include <optional>

class TNauriDataModule;

// One package found: its full path and the version its name carries.
struct TUpdatePackage {
  QString Path;
  int Version = 0;
};
using TUpdatePackageList = QList<TUpdatePackage>;

namespace qyl::update {

inline constexpr char kControllerPackagePattern[] = "UpdateKivMA#??????_L??.dll";
// What a controller package declares, and where it keeps its firmware and language texts.
inline constexpr int kControllerPackageKind = 1;
inline constexpr int kControllerPackageFormat = 4;
inline constexpr int kFirmwareResource = 21000;
inline constexpr int kFirstLanguageResource = 11000;

// The decimal number the characters spell; 0 when there are none or any is not a digit.
int DecimalOrZero(QStringView digits);

// The version a file name carries in the digits after its first "#": six digits give
// (major mod 256) << 8 | (minor mod 256), three digits a plain number; digits that are not all
// decimal read 0. 0 marks a name that is no package.
int PackageVersion(const QString& fileName, bool sixDigitVersion);

// The language version a package's file name (not its folder) carries in the two characters
// after its first "_L" (0 when they are not decimal); none without "_L".
std::optional<int> PackageLanguageVersion(const QString& path);

}  // namespace qyl::update

// Fills list with the packages of folder that match pattern (letter case ignored), sorted by path;
// newestOnly keeps only the highest version, and of equal versions the latest written one (of
// equal times the first by name). False without touching the list when list is null or folder
// does not exist; otherwise whether a package was found.
bool FindUpdatePackages(TUpdatePackageList* list, const QString& folder, const QString& pattern,
                        bool sixDigitVersion, bool newestOnly);

// Selects the first controller package of the firmware folder whose version is the connected
// controller's firmware version; true when that package declares format 4.
bool SelectControllerPackage(TNauriDataModule& dataModule);
