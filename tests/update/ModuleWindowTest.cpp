// The module updates from the main window against the simulator: on the default installation the
// image's progress shows on the web-access tab and fills the progress form's bar before the closing
// message, and the package image versions come through the window's own calls; on
// sim/profiles/module-update.profile the Ethernet module is updated from File > Update system as a
// user does it, and a module left in its boot loader is found and updated there. The progress form
// stands centred on the main window in either update.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>

#include "data/TMsDevice.h"
#include "tests/forms/main/SimWindowFixture.h"
#include "update/FirmwareTransfer.h"
#include "update/TFormAggiorna.h"
#include "update/UpdateFolders.h"

inline void PrintTo(const QPoint& point, std::ostream* out) { *out << '(' << point.x() << ", " << point.y() << ')'; }

namespace {

const QString kPackages = QStringLiteral(QYL_TEST_PACKAGES_DIR "/");
constexpr uint8_t kEthernet = 7;
constexpr int kHighestAddress = 12;
const QByteArray kImageStart = QByteArrayLiteral("0123456789");  // the package's web file system

// The progress form as it stands while a message shows.
struct ProgressSeen {
  QPoint centre;
  int bar = -1;
  QString percent;
};

// Records the progress form each time the message with this text shows.
void WatchProgressForm(qyl::ScriptedPrompt& prompt, const QString& text, std::optional<ProgressSeen>& seen) {
  prompt.whileShown = [text, &seen](const qyl::ScriptedPrompt::Shown& message) {
    if (message.text != text) return;
    for (QWidget* window : QApplication::topLevelWidgets()) {
      const auto* form = qobject_cast<TFormAggiorna*>(window);
      if (!form || !form->isVisible()) continue;
      seen = ProgressSeen{form->frameGeometry().center(),
                          form->findChild<QProgressBar*>(QStringLiteral("ProgressBarAggiornamento"))->value(),
                          form->findChild<QLabel*>(QStringLiteral("LabelPercentualeAggiornamento"))->text()};
    }
  };
}

// The main window shown away from the middle of its screen, so that a form centred on the screen
// stands elsewhere than one centred on the window.
void ShowOffCentre(QWidget& window) {
  window.show();
  window.move(window.screen()->availableGeometry().topLeft() + QPoint(60, 50));
  ASSERT_NE(window.frameGeometry().center(), window.screen()->availableGeometry().center());
}

class ModuleWindowTest : public SimWindowTest {
 protected:
  void SetUp() override {
    SimWindowTest::SetUp();
    qyl::update::SetBootTimeDivisor(20);
  }
  void TearDown() override {
    qyl::update::SetBootTimeDivisor(1);
    SimWindowTest::TearDown();
  }
};

TEST_F(ModuleWindowTest, TheEthernetUpdateShowsTheImageProgressOnTheWebAccessTab) {
  window->ActionConnettiExecute();
  ASSERT_TRUE(module->IsConnected());
  module->SetRefreshMode(0);
  window->UpdateEthernetModule(kPackages + "EthernetGood.dll", 0);
  ASSERT_FALSE(prompt.Messages().isEmpty());
  EXPECT_EQ(prompt.Messages().back().text, Text(616));
  QWidget& tab = *Form().TabFileSystem;
  const auto* bar = tab.findChild<QProgressBar*>(QStringLiteral("ProgressBarFileSystem"));
  const auto* label = tab.findChild<QLabel*>(QStringLiteral("LabelPosFileSystem"));
  ASSERT_TRUE(bar && label);
  EXPECT_EQ(bar->value(), 100);
  EXPECT_EQ(label->text(), QStringLiteral("100 %"));
}

// The closing message shows over a full bar on the progress form, which stands centred on the
// main window.
TEST_F(ModuleWindowTest, TheEthernetUpdatesProgressFormIsFullAndOnTheMainWindowAtItsMessage) {
  ASSERT_NO_FATAL_FAILURE(ShowOffCentre(*window));
  window->ActionConnettiExecute();
  ASSERT_TRUE(module->IsConnected());
  module->SetRefreshMode(0);
  std::optional<ProgressSeen> seen;
  WatchProgressForm(prompt, Text(616), seen);
  window->UpdateEthernetModule(kPackages + "EthernetGood.dll", 0);
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->bar, 100);
  EXPECT_EQ(seen->percent, QStringLiteral("100%"));
  EXPECT_EQ(seen->centre, window->frameGeometry().center());
}

TEST_F(ModuleWindowTest, PackageImageVersions) {
  EXPECT_EQ(window->GetFileSystemPackageVersion(kPackages + "EthernetGood.dll"), 0x00010002);
  EXPECT_EQ(window->GetSmsMemoryPackageVersion(kPackages + "SmsGood.dll"), 0x0105);
  EXPECT_EQ(window->GetSmsMemoryPackageVersion(kPackages + "SmsTruncated.dll"), 0);
  ASSERT_EQ(prompt.Messages().size(), 1);
  EXPECT_EQ(prompt.Messages().back().caption, Text(591));
  EXPECT_EQ(prompt.Messages().back().text, Text(708));
}

// The installation with the module families: a newer Ethernet package in the firmware folder, the
// simulator's real restart times and the bus library's real boot times.
class SystemUpdateWindowTest : public SimWindowTest {
 protected:
  const char* ProfileName() const override { return "module-update"; }
  void SetUp() override {
    SimWindowTest::SetUp();
    qyl::update::SetFirmwareFolder(firmware.path());
  }
  void TearDown() override {
    qyl::update::SetBootTimeDivisor(1);
    qyl::update::SetFirmwareFolder({});
    SimWindowTest::TearDown();
  }
  // File > Connect. The window's reading after the connection may end in a component error box
  // (its exception here) when the main unit lacks an item it reads; the connection stands.
  void Connect() {
    try {
      window->ActionConnettiExecute();
    } catch (const std::exception&) {
    }
    ASSERT_TRUE(module->IsConnected());
    module->QylMsConnection->SetMaxAddress(kHighestAddress);  // the boot-loader search ends past the last device
  }
  QString EthernetPackage() const { return firmware.filePath(QStringLiteral("UpdateKivET#002001_F01.dll")); }
  // File > Update system, answered Yes.
  void UpdateSystem() {
    prompt.QueueAnswer(qyl::pbYes);
    window->ActionAggiornaSistemaExecute();
  }
  QString Line() const { return "\n - " + Text(500) + " " + Text(44) + " 2.1"; }
  QByteArray FlashStart(uint16_t page) const {
    const qyl::sim::Bytes bytes = engine->FlashPage(kEthernet, 0, page);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), kImageStart.size());
  }

  // An update through File > Update system whose transfer the module refuses once it is in its
  // boot loader: the module stays there, unknown to the next connection.
  void LeaveTheEthernetModuleInItsBootLoader() {
    qyl::update::SetBootTimeDivisor(20);  // the real times are the first test's
    Connect();
    ASSERT_TRUE(QFile::copy(kPackages + "EthernetGood.dll", EthernetPackage()));
    engine->ChangeFaults(kEthernet, [](qyl::sim::SimFaults& f) {
      f.boot.refuseRecord = 1;
      f.boot.versionLoAfter = 1;
    });
    module->QylMsConnection->FMsBusComObject()->SetRetries(1);
    UpdateSystem();
    ASSERT_FALSE(prompt.Messages().isEmpty());
    EXPECT_EQ(prompt.Messages().back().text, Text(601).replace("%s", "100"));
    ASSERT_TRUE(engine->DeviceState(kEthernet).inBootLoader);
    ASSERT_FALSE(module->IsConnected());
  }

  QTemporaryDir firmware;
};

TEST_F(SystemUpdateWindowTest, TheEthernetModuleIsUpdatedFromUpdateSystemWithRealTiming) {
  Connect();
  ASSERT_TRUE(QFile::copy(kPackages + "EthernetGood.dll", EthernetPackage()));
  UpdateSystem();

  ASSERT_EQ(prompt.Questions().size(), 1);
  EXPECT_TRUE(prompt.Questions().back().text.contains(Line()));
  ASSERT_FALSE(prompt.Messages().isEmpty());
  EXPECT_EQ(prompt.Messages().back().text.toStdString(), Text(616).toStdString());
  const std::vector<qyl::sim::SimFirmwareRecord> records = engine->FirmwareRecords(kEthernet);
  ASSERT_FALSE(records.empty());
  EXPECT_TRUE(std::all_of(records.begin(), records.end(), [](const auto& r) { return r.accepted; }));
  EXPECT_FALSE(engine->DeviceState(kEthernet).inBootLoader);
  EXPECT_EQ(FlashStart(40), kImageStart);
  EXPECT_FALSE(module->IsConnected());  // the update run ends disconnected
}

// A transfer that fails once the module is in its boot loader leaves it there, unknown to the
// next connection. File > Update system looks for devices waiting in their boot loader from
// address 0 on, lists the Ethernet family for the one it finds and updates it there: the module
// is adopted at the boot loader's address and the image goes to page 33, the file system's first
// page when the module cannot tell its own.
TEST_F(SystemUpdateWindowTest, AModuleLeftInItsBootLoaderIsFoundAndUpdatedThroughUpdateSystem) {
  ASSERT_NO_FATAL_FAILURE(LeaveTheEthernetModuleInItsBootLoader());

  Connect();
  EXPECT_EQ(module->ModuloEthernet->GetDeviceCount(), 0);
  UpdateSystem();
  ASSERT_EQ(prompt.Questions().size(), 2);
  EXPECT_TRUE(prompt.Questions().back().text.contains(Line()));
  EXPECT_EQ(prompt.Messages().back().text, Text(616));
  EXPECT_FALSE(engine->DeviceState(kEthernet).inBootLoader);
  EXPECT_EQ(FlashStart(33), kImageStart);

  // Connected again, the module is the Ethernet module with its new firmware.
  QFile::remove(EthernetPackage());
  Connect();
  ASSERT_EQ(module->ModuloEthernet->GetDeviceCount(), 1);
  EXPECT_EQ(module->ModuloEthernet->GetDeviceInstance(0)->VersionLo, 1);
  EXPECT_EQ(prompt.Questions().size(), 2);
}

// The update that finds the module in its boot loader shows its progress form where every update
// does: centred on the main window.
TEST_F(SystemUpdateWindowTest, TheRecoverysProgressFormIsCentredOnTheMainWindow) {
  ASSERT_NO_FATAL_FAILURE(LeaveTheEthernetModuleInItsBootLoader());
  ASSERT_NO_FATAL_FAILURE(ShowOffCentre(*window));
  Connect();
  std::optional<ProgressSeen> seen;
  WatchProgressForm(prompt, Text(616), seen);
  UpdateSystem();
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->centre, window->frameGeometry().center());
  EXPECT_FALSE(engine->DeviceState(kEthernet).inBootLoader);
}

}  // namespace
