// The update from the main window, against the simulator on a pty: the hidden menu entry
// connects, searches the bus for boot loaders from address 0, has the user choose a package and
// disconnects again; every disconnection forgets the package. A controller left in its boot
// loader is recovered through File > Update system and then connects whole.
#include <gtest/gtest.h>

#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "datamodule/dialogs/TFormConnetti.h"
#include "tests/forms/main/SimWindowFixture.h"
#include "tests/update/DialogScript.h"
#include "update/UpdateFolders.h"

namespace {

class UpdateWindowTest : public SimWindowTest {
 protected:
  void SetUp() override {
    SimWindowTest::SetUp();
    qyl::update::SetFirmwareFolder(firmware.path());
  }
  void TearDown() override {
    qyl::update::SetFirmwareFolder({});
    SimWindowTest::TearDown();
  }

  QTemporaryDir firmware;
};

TEST_F(UpdateWindowTest, TheHiddenMenuEntryConnectsSearchesAndDisconnects) {
  module->SetUpdatePackagePath(QStringLiteral("/chosen/before.dll"));
  Find<QAction>("MenuAggiornaController")->trigger();
  // The firmware folder holds no package: the choice starts afresh and finds none.
  EXPECT_EQ(prompt.Messages().back().text, Text(370) + " (A01)");
  EXPECT_EQ(module->QylMsConnection->MinAddress(), 0);
  EXPECT_FALSE(module->IsConnected());
  EXPECT_TRUE(module->UpdatePackagePath.isEmpty());
  EXPECT_TRUE(Enabled("ActionConnetti"));
}

TEST_F(UpdateWindowTest, DisconnectingForgetsThePackage) {
  window->ActionConnettiExecute();
  ASSERT_TRUE(module->IsConnected());
  module->SetUpdatePackagePath(QStringLiteral("/chosen/before.dll"));
  window->DisconnectSystem();
  EXPECT_TRUE(module->UpdatePackagePath.isEmpty());
}

// The controller waits in its boot loader, where an interrupted update left it, beside a running
// sensor module; the firmware folder holds the controller's package.
class BootLoaderRecoveryTest : public UpdateWindowTest {
 protected:
  static constexpr uint8_t kMainUnit = 0;
  static constexpr int kSensorModule = 1;
  static constexpr uint16_t kLinguaAttuale = 7;
  const char* ProfileName() const override { return "controller-in-boot-loader"; }
  void SetUp() override {
    UpdateWindowTest::SetUp();
    TQylMsConnection& connection = *module->QylMsConnection;
    masterTimeout = connection.ConnectionTimeout();
    connection.SetConnectionTimeout(0);  // nobody masters the line: the program takes it at once
    // Both addresses answer: the poll's time-out is never waited out, so it can be generous.
    connection.SetAnswerEnumerationTimeout(5000);
    connection.SetMaxAddress(kSensorModule);
    ASSERT_TRUE(QFile::copy(QStringLiteral(QYL_TEST_PACKAGES_DIR "/Good0107.dll"),
                            firmware.filePath(QStringLiteral("UpdateKivMA#001007_L01.dll"))));
  }
  // The items of the device that the program read, in order of their serial code; -1 for a read of
  // an item the device lacks.
  std::vector<int> ItemsRead(uint8_t device) const {
    std::vector<int> read;
    for (const qyl::sim::SimRequest& request : engine->RequestLog()) {
      const bool data = request.command == qyl::wire::kCmdReadData || request.command == qyl::wire::kCmdReadBlock;
      if (request.device == device && data && std::find(read.begin(), read.end(), request.item) == read.end())
        read.push_back(request.item);
    }
    std::sort(read.begin(), read.end());
    return read;
  }

  int masterTimeout = 0;
  DialogScript script;
};

// Connect finds the boot loader, File > Update system puts the package's firmware and the language
// the user ticks on the controller, and the next connection reads every item of every device.
TEST_F(BootLoaderRecoveryTest, UpdateSystemRecoversTheControllerAndTheNextConnectionStandsWhole) {
  Find<QAction>("ActionConnetti")->trigger();
  ASSERT_FALSE(module->IsConnected());
  ASSERT_EQ(LastMessage(), Text(1021));
  module->QylMsConnection->SetConnectionTimeout(masterTimeout);  // the new firmware masters the line again

  // The controller in its boot loader names no language of its own: the user ticks the first.
  script.Then([](QDialog* languages) {
    languages->findChild<QListWidget*>()->item(0)->setCheckState(Qt::Checked);
    languages->accept();
  });
  prompt.QueueAnswer(qyl::pbYes);
  Find<QAction>("ActionAggiornaSistema")->trigger();
  ASSERT_TRUE(script.Done());
  ASSERT_EQ(prompt.Questions().size(), 1);
  ASSERT_EQ(prompt.Messages().size(), 2) << LastMessage().toStdString();
  EXPECT_EQ(LastMessage().toStdString(), Text(55).toStdString());
  EXPECT_FALSE(engine->DeviceState(kMainUnit).inBootLoader);
  EXPECT_FALSE(module->IsConnected());  // the update run ends disconnected

  engine->ClearRequestLog();
  Find<QAction>("ActionConnetti")->trigger();
  ASSERT_TRUE(module->IsConnected()) << LastMessage().toStdString();
  EXPECT_EQ(prompt.Messages().size(), 2) << LastMessage().toStdString();
  EXPECT_EQ(prompt.Questions().size(), 1) << "the controller is up to date";
  EXPECT_EQ(module->ControllerLanguages, QStringList{QStringLiteral("English")});
  EXPECT_EQ(engine->ItemContents(kMainUnit, kLinguaAttuale), qyl::sim::Bytes{0}) << "the uploaded language is current";
  const qyl::sim::ProfileResult profile =
      qyl::sim::LoadProfileFile(QYL_SOURCE_DIR "/sim/profiles/controller-in-boot-loader.profile");
  for (const qyl::sim::SimDevice& device : profile.installation.devices) {
    std::vector<int> held;
    for (const qyl::sim::SimItem& item : device.items) held.push_back(item.serialCode);
    EXPECT_EQ(ItemsRead(device.address), held) << "device " << int(device.address);
  }
  EXPECT_EQ(window->findChild<TFormConnetti*>(), nullptr);
}

}  // namespace
