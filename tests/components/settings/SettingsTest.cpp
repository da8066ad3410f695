// Settings in a temporary configuration folder (XDG_CONFIG_HOME), read again by a new component
// as after a restart of the program.
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "settings/TQylRegistryData.h"

namespace {

// Its last two parts are the organisation and application that StoreFile and Store spell out
// again, so a change here must be made there too.
const QString kKey = QStringLiteral("Software\\Pellumar\\Quorin");

class SettingsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new QTemporaryDir;
    // Set before the first QSettings is made, because Qt works out its user folder once per
    // process and would ignore a later change.
    qputenv("XDG_CONFIG_HOME", folder_->path().toUtf8());
  }
  static void TearDownTestSuite() { delete folder_; }
  // Every test starts without a store; on a file that is not there remove just returns false.
  void SetUp() override { QFile::remove(StoreFile()); }

  static QString StoreFile() { return folder_->filePath("Pellumar/Quorin.ini"); }
  // Each call opens the store anew, and the temporary writes its changes to the file when it is
  // destroyed at the end of the calling statement.
  static QSettings Store() { return QSettings(QSettings::IniFormat, QSettings::UserScope, "Pellumar", "Quorin"); }

  // The owner's part: key, names and defaults.
  static void Describe(TQylRegistryData& settings) {
    settings.KeyName = kKey;
    // Named lists, not temporaries, because SetStringList also rewrites the list it is given: it
    // trims the lines and drops those without an equals sign.
    QStringList strings = {"ProxyName=", "Folder=/home"};
    QStringList integers = {"Port=0", "Language=1"};
    settings.SetStringList(TQylRegistryData::kStringList, strings);
    settings.SetStringList(TQylRegistryData::kIntegerList, integers);
  }

  static QTemporaryDir* folder_;
};
QTemporaryDir* SettingsTest::folder_ = nullptr;

// The inner block ends the first component's life, and that is when its values reach the file. The
// second component can therefore find them only in the store.
TEST_F(SettingsTest, SurviveARestart) {
  {
    TQylRegistryData settings;
    Describe(settings);
    QStringList asked;
    // Called for each integer the store lacks, with the value open to change: Port becomes 7
    // instead of its default 0, while Language is left alone and stays 1.
    settings.OnMissingIntegerValue = [&](TQylRegistryData*, const QString& name, int& value) {
      asked.append(name);
      if (name == "Port") value = 7;
    };
    EXPECT_FALSE(settings.LoadData());  // nothing stored yet: the defaults
    EXPECT_EQ(asked, (QStringList{"Port", "Language"}));
    EXPECT_EQ(settings.GetIntData("Port"), 7);
    EXPECT_EQ(settings.GetIntData("language"), 1);
    EXPECT_EQ(settings.GetStringData("Folder"), "/home");
    EXPECT_EQ(settings.GetCount(TQylRegistryData::kStringList), 1);  // the empty default went
    settings.SetIntData("Port", 5);
    settings.SetStringData("ProxyName", "proxy.example");
    EXPECT_FALSE(QFile::exists(StoreFile()));  // nothing is written before the end
  }
  TQylRegistryData restarted;
  Describe(restarted);
  // True needs every described value in the store, so the untouched defaults Language and Folder
  // must have been written along with the two changed values.
  EXPECT_TRUE(restarted.LoadData());
  EXPECT_EQ(restarted.GetIntData("Port"), 5);
  EXPECT_EQ(restarted.GetIntData("Language"), 1);
  EXPECT_EQ(restarted.GetStringData("ProxyName"), "proxy.example");
  EXPECT_EQ(restarted.GetStringData("Folder"), "/home");
}

TEST_F(SettingsTest, EmptyStringValues) {
  Store().setValue("ProxyName", "kept");
  TQylRegistryData settings;
  Describe(settings);
  settings.LoadData();
  settings.SetStringData("ProxyName", "");  // present: removed from memory, store untouched
  EXPECT_EQ(settings.GetStringData("ProxyName"), "");
  settings.SetStringData("Password", "");   // absent: added as an empty value
  EXPECT_TRUE(settings.StringDataList().contains("Password="));
  EXPECT_TRUE(settings.SaveData());
  // Saving writes the lines held in memory and does not delete stored names that have no line, so
  // the old value survives.
  EXPECT_EQ(Store().value("ProxyName").toString(), "kept");
  EXPECT_TRUE(Store().contains("Password"));
  EXPECT_EQ(Store().value("Password").toString(), "");
}

TEST_F(SettingsTest, ListsKeepTrimmedLinesWithAnEqualsSign) {
  TQylRegistryData settings;
  QStringList lines = {"  Baud = 9600  ", "no equals sign", "Language=abc", "Port=5"};
  settings.SetStringList(TQylRegistryData::kIntegerList, lines);
  // The caller's list keeps the text "abc", while the component's own copy holds 0 for it.
  EXPECT_EQ(lines, (QStringList{"Baud = 9600", "Language=abc", "Port=5"}));
  EXPECT_EQ(settings.IntegerDataList(), (QStringList{"Baud = 9600", "Language=0", "Port=5"}));
  // The name is everything before the equals sign, its trailing space included; the space before
  // 9600 does not stop the number from being read.
  EXPECT_EQ(settings.GetIntData("Baud "), 9600);
  EXPECT_EQ(settings.GetCount(3), 0);
}

TEST_F(SettingsTest, StoredValueThatIsNoIntegerCountsAsMissing) {
  Store().setValue("Port", "COM1");
  TQylRegistryData settings;
  Describe(settings);
  // The other three values are stored properly, so Port alone makes LoadData return false. Port
  // then falls back to its default 0.
  Store().setValue("Language", 2);
  Store().setValue("Folder", "/data");
  Store().setValue("ProxyName", "p");
  EXPECT_FALSE(settings.LoadData());
  EXPECT_EQ(settings.GetIntData("Port"), 0);
  EXPECT_EQ(settings.GetIntData("Language"), 2);
}

TEST_F(SettingsTest, WithoutKeyNothingIsReadOrWritten) {
  TQylRegistryData settings;
  Describe(settings);
  settings.KeyName.clear();
  EXPECT_FALSE(settings.LoadData());
  EXPECT_FALSE(settings.SaveData());
  EXPECT_EQ(settings.GetIntData("Language"), 1);
  EXPECT_FALSE(QFile::exists(StoreFile()));
}

TEST_F(SettingsTest, DeleteValues) {
  Store().setValue("Port", 3);
  Store().setValue("Folder", "/x");
  TQylRegistryData settings;
  Describe(settings);
  settings.LoadData();
  // The second argument decides whether the stored value goes too. Both values leave memory, but
  // only Port leaves the store.
  settings.DeleteIntegerValue("Port", true);
  settings.DeleteStringValue("Folder", false);
  EXPECT_EQ(settings.GetCount(TQylRegistryData::kIntegerList), 1);
  EXPECT_EQ(settings.GetCount(TQylRegistryData::kStringList), 0);
  EXPECT_FALSE(Store().contains("Port"));
  EXPECT_TRUE(Store().contains("Folder"));
}

}  // namespace
