// What every connection starts afresh, against the simulator on a pty: no boot loader found in an
// earlier connection (saving and opening files as before), the update check after a connection to
// a main unit that lacks newer items, and the Ethernet page's test-mail button and label.
#include <QBuffer>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include "cipher/FileCipher.h"
#include "configfile/ConfigFileReader.h"
#include "configfile/ZlibStream.h"
#include "data/TMsDevice.h"
#include "tests/forms/main/SimWindowFixture.h"
#include "update/UpdateFolders.h"

namespace {

enum Texts { txSaved = 65, txSaveFailed = 67, txUpdatesAvailable = 580, txOtherComposition = 695 };

class ReconnectTest : public SimWindowTest {
 protected:
  void SetUp() override {
    SimWindowTest::SetUp();
    window->TimerMain->stop();  // the test ticks the main timer itself
    qyl::update::SetFirmwareFolder(firmware.path());
  }
  void TearDown() override {
    qyl::update::SetFirmwareFolder({});
    SimWindowTest::TearDown();
  }

  void Disconnect() {
    prompt.QueueAnswer(qyl::pbYes);
    Find<QAction>("ActionDisconnetti")->trigger();
    ASSERT_FALSE(module->IsConnected());
  }
  void Open(const QString& fileName) {
    prompt.QueueFileName(fileName);
    Find<QAction>("ActionCarica")->trigger();
  }
  QString File(const char* name) const { return files.filePath(QString::fromLatin1(name)); }
  // A package file name is all the check looks at.
  void AddPackageName(const char* name) const {
    QFile file(QDir(firmware.path()).filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }

  QTemporaryDir files;
  QTemporaryDir firmware;
};

// ---- boot loaders ----

class BootLoaderTest : public ReconnectTest {
 protected:
  const char* ProfileName() const override { return "module-update"; }  // a pump dimmer in its boot loader
  void SetUp() override {
    ReconnectTest::SetUp();
    // Searches end past the last device; a device that is there answers them in time.
    module->QylMsConnection->SetMaxAddress(kHighestAddress);
    module->QylMsConnection->SetAnswerEnumerationTimeout(kSearchAnswerMs);
  }
  static constexpr int kHighestAddress = 10;
  static constexpr int kSearchAnswerMs = 500;

  // The instances a saved file holds of the boot loaders' type.
  int BootLoaderInstances(const QString& fileName) const {
    QFile file(fileName);
    QBuffer packed;
    if (!file.open(QIODevice::ReadOnly) || !packed.open(QIODevice::ReadWrite) ||
        DecryptFileStream(&file, &packed) != fcOk)
      return -1;
    const std::optional<QByteArray> text = ZlibInflate(packed.data(), qyl::configfile::kMaxDocumentBytes);
    QDomDocument document;
    if (!text || !document.setContent(*text)) return -1;
    for (QDomElement device = document.documentElement().firstChildElement(QStringLiteral("Device"));
         !device.isNull(); device = device.nextSiblingElement(QStringLiteral("Device")))
      if (device.attribute(QStringLiteral("Model")) == QLatin1String("0")) return device.childNodes().count();
    return -1;
  }
  // The interactive system check, which looks for boot loaders first.
  void CheckForUpdates() {
    Find<QAction>("ActionAggiornaSistema")->trigger();
    ASSERT_EQ(module->BootLoaders->GetDeviceCount(), 1) << "the pump dimmer";
  }
};

// The tester's session: a boot-loader search, then a new connection in which saving and opening
// files goes on as before.
TEST_F(BootLoaderTest, ABootLoaderSearchLeavesLaterConnectionsSavingAndOpeningAsBefore) {
  Connect();
  const QString earlier = File("earlier.vzd");
  SaveAs(earlier);
  ASSERT_EQ(LastMessage(), Text(txSaved));
  CheckForUpdates();

  // While the boot loader is there the files go on as before.
  Open(earlier);
  EXPECT_NE(LastMessage(), Text(txOtherComposition));
  SaveAs(File("during.vzd"));
  EXPECT_EQ(LastMessage(), Text(txSaved));
  EXPECT_EQ(BootLoaderInstances(File("during.vzd")), 0);

  Disconnect();
  EXPECT_EQ(module->BootLoaders->GetDeviceCount(), 0) << "a disconnection ends with none";
  Connect();
  EXPECT_EQ(module->BootLoaders->GetDeviceCount(), 0);
  const int shown = prompt.Messages().size();
  Open(earlier);
  SaveAs(File("later.vzd"));
  ASSERT_EQ(prompt.Messages().size(), shown + 1) << LastMessage().toStdString();
  EXPECT_EQ(LastMessage(), Text(txSaved));
  EXPECT_EQ(BootLoaderInstances(File("later.vzd")), 0);
}

// A boot loader found while the main unit listed fewer devices: its bus index names a dosing-pump
// module in the next connection, whose data must not go into a file as a boot loader's.
TEST_F(BootLoaderTest, ABootLoaderOfAnEarlierConnectionNeverNamesAnotherDevice) {
  constexpr uint8_t kBootLoaderAddress = 8;
  qyl::sim::SimMasterSettings settings = engine->MasterSettings();
  const qyl::sim::SimMasterSettings full = settings;
  settings.listEntries = {{kBootLoaderAddress, 0x01, 0x80}};
  engine->SetMasterSettings(settings);
  Connect();
  CheckForUpdates();
  Disconnect();

  engine->SetMasterSettings(full);
  Connect();
  SaveAs(File("system.vzd"));
  EXPECT_EQ(LastMessage(), Text(txSaved));
  EXPECT_EQ(BootLoaderInstances(File("system.vzd")), 0);
}

// ---- the update check after a connection ----

class UpdateCheckTest : public ReconnectTest, public ::testing::WithParamInterface<const char*> {
 protected:
  const char* ProfileName() const override { return GetParam(); }
};

// The update profiles' main unit (firmware 1.19) lacks the reference curves: the connection reads
// what it has, and the check that follows every connection asks about the newer package.
TEST_P(UpdateCheckTest, TheCheckAsksAfterAConnectionToAnOlderMainUnit) {
  AddPackageName("UpdateKivMA#001020_L02.dll");
  prompt.QueueAnswer(qyl::pbNo);
  Connect();
  EXPECT_TRUE(prompt.Messages().isEmpty()) << LastMessage().toStdString();
  ASSERT_EQ(prompt.Questions().size(), 1);
  EXPECT_TRUE(prompt.Questions()[0].text.startsWith(Text(txUpdatesAvailable)));
  EXPECT_EQ(window->Members().FCurvePoints, 12) << "no curves: the points of a day";
  EXPECT_EQ(module->RefreshMode, 2);
}

INSTANTIATE_TEST_SUITE_P(UpdateProfiles, UpdateCheckTest, ::testing::Values("controller-update", "module-update"));

// ---- the test mail ----

class TestMailTest : public ReconnectTest {
 protected:
  void SendTestMail() {
    Find<QAction>("ActionEthernet")->trigger();
    Find<QListWidget>("ListDestinatariMail")->addItem(QStringLiteral("someone@example.com"));
    Find<QPushButton>("ButtonTestMail")->click();
    ASSERT_NE(window->Members().FTestMailTick, 0u);
    ASSERT_FALSE(Find<QWidget>("ButtonTestMail")->isEnabled());
    ASSERT_FALSE(Find<QWidget>("LabelTestMail")->isHidden());
  }
  void ExpectTestMailReady() {
    EXPECT_EQ(window->Members().FTestMailTick, 0u);
    EXPECT_TRUE(Find<QWidget>("ButtonTestMail")->isEnabled());
    EXPECT_TRUE(Find<QWidget>("LabelTestMail")->isHidden());
  }
};

TEST_F(TestMailTest, EveryConnectionStartsWithTheButtonUsableAndTheLabelHidden) {
  Connect();
  SendTestMail();
  Disconnect();
  Connect();
  ExpectTestMailReady();

  // The link lost while the mail is pending: the simulator stops, the refresh finds the clock gone,
  // and the window disconnects at the next idle moment.
  SendTestMail();
  StopSimulator();
  clock.Advance(60000);
  module->TimerRefreshTimer();
  ASSERT_FALSE(module->IsConnected());
  ASSERT_TRUE(RunIdleWork());
  StartSimulator(true);
  Connect();
  ExpectTestMailReady();
}

}  // namespace
