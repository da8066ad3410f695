// Update packages the build makes as real PE files: the data module's package state, the
// search in the firmware folder and the choice of the controller package by version.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdio>

#include "bus/QylMsBus.h"
#include "data/TMsDevice.h"
#include "pe/PeFile.h"
#include "tests/datamodule/DataModuleFixture.h"
#include "update/UpdateFolders.h"
#include "update/UpdatePackages.h"

namespace {

const QString kPackages = QStringLiteral(QYL_TEST_PACKAGES_DIR "/");
// Built from the constant above, which works because globals of one source file are initialised in
// the order they are written.
const QString kPackage0107 = kPackages + "Good0107.dll";

// A file that can't be opened gives an empty array, not a failure, so a wrong path shows up only
// in the comparison made with the result.
QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class PackageTest : public DataModuleTest {
 protected:
  TNauriDataModule module{host, dialogs};
};

TEST_F(PackageTest, AGoodPackageListsItsLanguagesAndDeciphersItsFiles) {
  // Setting the path loads nothing by itself. The first getter below has to load the package on
  // demand.
  module.SetUpdatePackagePath(kPackage0107);
  EXPECT_EQ(module.GetPackageKind(), 1);
  EXPECT_EQ(module.GetPackageFormat(), 4);
  // The count and the list are plain fields, filled when the package loads, so they are read after
  // a getter has caused that.
  EXPECT_EQ(module.UpdatePackageStringCount, 2);
  EXPECT_EQ(module.UpdatePackageStrings, QStringList({"English", "Italiano"}));
  EXPECT_EQ(module.GetPackageString(1), "Italiano");
  // With two languages the valid indexes are 0 and 1. One past the end and a negative index both
  // give an empty string.
  EXPECT_EQ(module.GetPackageString(2), "");
  EXPECT_EQ(module.GetPackageString(-1), "");

  QBuffer firmware;
  firmware.open(QIODevice::ReadWrite);
  // Old content leaves the position at its end. The read has to replace that content and go back
  // to 0, not append to it.
  firmware.write("left over from before, longer than nothing");
  ASSERT_TRUE(module.ReadPackageStream(21000, &firmware));
  EXPECT_EQ(firmware.pos(), 0);
  EXPECT_EQ(firmware.data(), FileBytes(QYL_TEST_FIRMWARE_TEXT));
  EXPECT_EQ(firmware.size(), FileBytes(QYL_TEST_FIRMWARE_TEXT).size());

  QByteArray language;
  ASSERT_TRUE(module.ReadPackageBuffer(11001, language));
  const QByteArray italian = FileBytes(QYL_TEST_DATA_DIR "/italian.txt");
  // The buffer starts with the text's length as four little-endian bytes; the text itself follows
  // from byte 4.
  EXPECT_EQ(qFromLittleEndian<int32_t>(language.constData()), italian.size());
  EXPECT_EQ(language.mid(4), italian);
  // An id the package lacks also empties the buffer, so the Italian text of the previous call
  // doesn't remain in it.
  EXPECT_FALSE(module.ReadPackageBuffer(11002, language));
  EXPECT_TRUE(language.isEmpty());
}

TEST_F(PackageTest, DamagedPackagesGiveTheirValuesOrFailToLoad) {
  struct Case {
    const char* file;
    bool loads;
    int kind, format, strings;
    bool firmwareDeciphers;
  };
  // Loading does not judge the values: a kind of 2 or a format of 3 still loads, and a missing
  // kind or count reads as 0. In a file that fails to load, everything reads as 0.
  const Case cases[] = {
      {"WrongKind.dll", true, 2, 4, 2, true},
      {"WrongFormat.dll", true, 1, 3, 2, true},
      {"NoStringCount.dll", true, 1, 4, 0, true},
      {"NoKind.dll", true, 0, 4, 2, true},
      {"NoFirmware.dll", true, 1, 4, 2, false},
      {"PlainFirmware.dll", true, 1, 4, 2, false},
      {"BadFirmwareText.dll", true, 1, 4, 2, true},
      {"HugeStringCount.dll", false, 0, 0, 0, false},
      {"Truncated.dll", false, 0, 0, 0, false},
      {"text/UpdateKivMA#001008_L01.dll", false, 0, 0, 0, false},
      {"Missing.dll", false, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    module.SetUpdatePackagePath(kPackages + c.file);
    EXPECT_EQ(module.LoadUpdatePackage(), c.loads);
    EXPECT_EQ(module.GetPackageKind(), c.kind);
    EXPECT_EQ(module.GetPackageFormat(), c.format);
    EXPECT_EQ(module.UpdatePackageStringCount, c.strings);
    QBuffer firmware;
    firmware.open(QIODevice::ReadWrite);
    // This has to come before the check of the handle, because a failed read is what frees a
    // package that had loaded.
    EXPECT_EQ(module.ReadPackageStream(21000, &firmware), c.firmwareDeciphers);
    // A stream that fails frees the package but keeps it selected.
    EXPECT_EQ(module.UpdatePackageHandle != nullptr, c.firmwareDeciphers);
    EXPECT_EQ(module.UpdatePackagePath, kPackages + c.file);
    // Unloading also clears the path, so the next row starts with no package selected.
    module.UnloadUpdatePackage();
  }
}

TEST_F(PackageTest, ALanguageWithoutStringsStillDeciphers) {
  module.SetUpdatePackagePath(kPackages + "EmptyLanguage.dll");
  QByteArray language;
  ASSERT_TRUE(module.ReadPackageBuffer(11001, language));
  EXPECT_FALSE(language.contains("//#"));
  // A negative id is refused even without a stream to write to.
  EXPECT_FALSE(module.ReadPackageStream(-1, nullptr));
}

TEST_F(PackageTest, TheSamePathKeepsThePackageAnotherUnloadsIt) {
  module.SetUpdatePackagePath(kPackage0107);
  ASSERT_TRUE(module.LoadUpdatePackage());
  // Kept only to compare addresses. The module owns the package and frees it when another path is
  // set.
  const qyl::PeFile* loaded = module.UpdatePackageHandle.get();
  module.SetUpdatePackagePath(kPackage0107);
  EXPECT_EQ(module.UpdatePackageHandle.get(), loaded);
  module.SetUpdatePackagePath(kPackages + "Good010A.dll");
  // The old package and its strings go as soon as the path changes, before anything loads the new
  // one.
  EXPECT_EQ(module.UpdatePackageHandle, nullptr);
  EXPECT_EQ(module.UpdatePackageStringCount, 0);
  EXPECT_TRUE(module.UpdatePackageStrings.isEmpty());
  module.UnloadUpdatePackage();
  EXPECT_TRUE(module.UpdatePackagePath.isEmpty());
  module.UnloadUpdatePackage();  // nothing loaded: no harm
}

TEST_F(PackageTest, TheControllerPackageIsTheOneOfItsFirmwareVersion) {
  QTemporaryDir folder;
  // This setting lies outside the module and would outlast the test, so it is reset at the end,
  // when the temporary folder goes away.
  qyl::update::SetFirmwareFolder(folder.path());
  ASSERT_TRUE(QFile::copy(kPackage0107, folder.filePath("UpdateKivMA#001007_L01.dll")));
  ASSERT_TRUE(QFile::copy(kPackages + "Good010A.dll", folder.filePath("UpdateKivMA#001010_L02.dll")));
  ASSERT_TRUE(QFile::copy(kPackages + "WrongFormat.dll", folder.filePath("UpdateKivMA#001011_L01.dll")));

  EXPECT_FALSE(SelectControllerPackage(module));  // no controller
  ASSERT_TRUE(module.Master->CreateVirtualDevices(1));
  TDeviceProperties* controller = module.Master->GetDeviceInstance(0);
  // The digits in the name are decimal: version 1, 10 picks #001010. For 1, 11 the file exists but
  // has the wrong format, so the selection fails while its path stays set. For 1, 8 there is no
  // file and the path stays empty.
  const struct {
    int hi, lo;
    bool selected;
    const char* path;
  } cases[] = {{1, 10, true, "UpdateKivMA#001010_L02.dll"},
               {1, 7, true, "UpdateKivMA#001007_L01.dll"},
               {1, 11, false, "UpdateKivMA#001011_L01.dll"},
               {1, 8, false, ""}};
  for (const auto& c : cases) {
    // Clears the path the row before left; otherwise the last row would still see that of #001011.
    module.UnloadUpdatePackage();
    controller->VersionHi = c.hi;
    controller->VersionLo = c.lo;
    EXPECT_EQ(SelectControllerPackage(module), c.selected) << c.lo;
    // An empty name has to become an empty string here, since filePath would turn it into the
    // folder's own path.
    EXPECT_EQ(module.UpdatePackagePath, *c.path ? folder.filePath(c.path) : QString()) << c.lo;
  }
  qyl::update::SetFirmwareFolder({});
}

// pefile, a reader that is not ours, finds the same resources in a package.
TEST(PackageFile, PefileAndOurReaderAgree) {
  const std::string path = kPackage0107.toStdString();
  const std::string command = "/usr/bin/python3 " QYL_PE_DUMP_SCRIPT " '" + path + "'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string listing;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) listing.append(buffer, n);
  // The output is read to its end before closing, so the script is never cut off while writing. A
  // status other than 0 means that it failed and its listing can't be relied on.
  ASSERT_EQ(pclose(pipe), 0);

  const qyl::PeFile file = qyl::PeFile::FromFile(path);
  const qyl::ResourceKey fileType = qyl::ResourceKey::Named("FILE");
  const std::pair<qyl::ResourceKey, uint16_t> resources[] = {
      {qyl::kResourceRcData, 10000}, {qyl::kResourceRcData, 20000}, {qyl::kResourceRcData, 23000},
      {fileType, 21000},             {fileType, 11000},             {fileType, 11001}};
  for (const auto& [type, id] : resources) {
    const std::optional<qyl::Resource> ours = file.FindResource(type, id);
    ASSERT_TRUE(ours) << id;
    const std::string typeName = type.IsNamed() ? "FILE" : std::to_string(type.id);
    // The line break belongs to the search text: without it a size of 12 would also match a listed
    // size of 123.
    EXPECT_NE(listing.find("resource " + typeName + " " + std::to_string(id) + " 1033 " +
                           std::to_string(ours->size) + "\n"),
              std::string::npos)
        << id;
  }
  // "English" as UTF-16LE at string id 10001.
  EXPECT_NE(listing.find("string 10001 45006e0067006c00690073006800"), std::string::npos);
}

class PackageSearchTest : public ::testing::Test {
 protected:
  // Creates an empty file, or empties and re-dates an existing one. The default time is the same
  // for all files, so the write time decides nothing unless a test passes its own.
  QString Touch(const QString& name, const QDateTime& written = QDateTime(QDate(2026, 3, 1), QTime(10, 0))) {
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    return path;
  }
  static QList<int> Versions(const TUpdatePackageList& list) {
    QList<int> versions;
    for (const TUpdatePackage& p : list) versions << p.Version;
    return versions;
  }

  QTemporaryDir folder;
};

TEST_F(PackageSearchTest, VersionsComeFromTheDigitsAfterTheFirstHash) {
  // With six digits, each group of three is a decimal number: 001010 gives 1 * 256 + 10 = 0x010A.
  // 300001 gives 0x12C01, cut to 16 bits as 0x2C01. A group that is no number counts as 0, so
  // 00A007 gives 7. Without six, only the first three digits count: 012999 gives 12.
  const struct {
    const char* name;
    bool six;
    int version;
  } cases[] = {
      {"UpdateKivMA#001007_L01.dll", true, 0x0107}, {"UpdateKivMA#001010_L02.dll", true, 0x010A},
      {"UpdateKivMA#000000_L01.dll", true, 0},      {"UpdateKivMA#00A007_L01.dll", true, 7},
      {"UpdateKivMA#300001_L01.dll", true, 0x2C01}, {"UpdateKivSN#012999.kiv", false, 12},
      {"UpdateKivDP#-01.kiv", false, 0},            {"UpdateKivMA#001007#002003.dll", true, 0x0107},
      {"NoHash.dll", true, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(qyl::update::PackageVersion(c.name, c.six), c.version) << c.name;
}

TEST_F(PackageSearchTest, AllVersionsSortedByPathNewestOnlyKeepsOne) {
  Touch("UpdateKivMA#001010_L02.dll");
  Touch("UpdateKivMA#001007_L01.dll");
  Touch("UpdateKivMA#000000_L01.dll");
  Touch("updatekivma#00A007_l01.DLL");
  Touch("UpdateKivMA#1007_L01.dll");  // too short for the pattern
  Touch("UpdateKivET#001020_F01.dll");
  const QString pattern = qyl::update::kControllerPackagePattern;

  TUpdatePackageList list;
  ASSERT_TRUE(FindUpdatePackages(&list, folder.path(), pattern, true, false));
  // Sorted by path, not by version: the lower-case name matches too but comes last with its 7. The
  // file with version 0 matches the pattern and is still left out.
  EXPECT_EQ(Versions(list), QList<int>({0x0107, 0x010A, 7}));
  EXPECT_EQ(list[1].Path, folder.filePath("UpdateKivMA#001010_L02.dll"));

  ASSERT_TRUE(FindUpdatePackages(&list, folder.path(), pattern, true, true));
  ASSERT_EQ(list.size(), 1);
  EXPECT_EQ(list[0].Path, folder.filePath("UpdateKivMA#001010_L02.dll"));

  // A search that finds nothing empties the list, whereas one in a missing folder, below, leaves
  // it as it was.
  EXPECT_FALSE(FindUpdatePackages(&list, folder.path(), "UpdateKivPD#???.kiv", false, true));
  EXPECT_TRUE(list.isEmpty());
  list = {{"kept", 1}};
  EXPECT_FALSE(FindUpdatePackages(&list, folder.filePath("missing"), pattern, true, false));
  EXPECT_FALSE(FindUpdatePackages(nullptr, folder.path(), pattern, true, false));
  EXPECT_EQ(list.size(), 1);
}

TEST_F(PackageSearchTest, EqualVersionsByWriteTimeThenByName) {
  const QDateTime early(QDate(2026, 3, 1), QTime(10, 0)), late(QDate(2026, 3, 2), QTime(10, 0));
  const QString pattern = "UpdateKivSN#??????.kiv";
  TUpdatePackageList list;
  Touch("UpdateKivSN#012000.kiv", early);
  // Both names give version 12, as the last three digits don't count, so the later write time
  // decides.
  const QString later = Touch("UpdateKivSN#012999.kiv", late);
  ASSERT_TRUE(FindUpdatePackages(&list, folder.path(), pattern, false, true));
  EXPECT_EQ(list.value(0).Path, later);
  EXPECT_EQ(list.value(0).Version, 12);

  // Writing the first file again with the late time makes the times equal too; then the name that
  // sorts first wins, 012000 before 012999.
  const QString first = Touch("UpdateKivSN#012000.kiv", late);
  ASSERT_TRUE(FindUpdatePackages(&list, folder.path(), pattern, false, true));
  EXPECT_EQ(list.value(0).Path, first);
}

}  // namespace
