// The link lost during the controller update from the main window, against the default
// installation on a pty whose simulator stops while the firmware goes over: the update reports its
// failed transfer and keeps the system connected with the clock-only refresh, whose next tick
// finds the link gone; the window is disconnected at the next idle moment, ready to connect again.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include "forms/common/TFileDialog.h"
#include "tests/forms/main/SimWindowFixture.h"
#include "update/UpdateFolders.h"

namespace {

constexpr uint8_t kMainUnit = 0;
enum Texts { txFirmwareProgrammingError = 61, txCommunicationError = 225, txSystemDisconnected = 227 };

class LostLinkUpdateTest : public SimWindowTest {
 protected:
  void SetUp() override {
    SimWindowTest::SetUp();
    qyl::update::SetFirmwareFolder(firmware.path());
    window->SaveDialogConf->InitialDir = configurations.path();  // the backup goes there
  }
  void TearDown() override {
    qyl::update::SetFirmwareFolder({});
    SimWindowTest::TearDown();
  }

  QTemporaryDir firmware;
  QTemporaryDir configurations;
};

TEST_F(LostLinkUpdateTest, TheUpdateSaysItsTransferFailedThenTheRefreshFindsTheLinkGone) {
  engine->ChangeFaults(kMainUnit, [](qyl::sim::SimFaults& f) { f.boot.restartMs = 0; });
  window->ActionConnettiExecute();
  ASSERT_TRUE(module->IsConnected());
  const QString package = QDir(firmware.path()).filePath(QStringLiteral("UpdateKivMA#001020_L02.dll"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(QYL_TEST_PACKAGES_DIR "/Good010A.dll"), package));
  module->SetUpdatePackagePath(package);

  // The simulator stops once a few firmware records went over; the transfer pumps the events.
  QTimer stopper;
  stopper.setInterval(0);
  QObject::connect(&stopper, &QTimer::timeout, [this, &stopper] {
    if (engine->FirmwareRecords(kMainUnit).size() < 3) return;
    stopper.stop();
    StopSimulator();
  });
  stopper.start();
  const int shown = prompt.Messages().size();
  Find<QAction>("ActionProgramma")->trigger();
  ASSERT_FALSE(stopper.isActive()) << "the transfer ended before the simulator stopped";
  ASSERT_EQ(prompt.Messages().size(), shown + 1);
  EXPECT_TRUE(prompt.Messages().constLast().text.startsWith(Text(txFirmwareProgrammingError).section(QStringLiteral("%s"), 0, 0)));
  EXPECT_TRUE(prompt.Messages().constLast().text.endsWith("(A18)"));
  EXPECT_EQ(module->RefreshMode, 1);

  clock.Advance(2000);
  module->TimerRefreshTimer();
  EXPECT_TRUE(RunIdleWork());
  ASSERT_EQ(prompt.Messages().size(), shown + 2);
  EXPECT_TRUE(prompt.Messages().constLast().text.startsWith(Text(txCommunicationError)));
  EXPECT_TRUE(prompt.Messages().constLast().text.endsWith(Text(txSystemDisconnected)));
  EXPECT_FALSE(module->IsConnected());
  EXPECT_EQ(module->RefreshMode, 0);
  EXPECT_EQ(Panel(1), Text(43));
  EXPECT_TRUE(Enabled("ActionConnetti"));

  StartSimulator(true);  // the controller as after its recovery
  window->ActionConnettiExecute();
  EXPECT_TRUE(module->IsConnected());
  EXPECT_EQ(Panel(1), Text(42));
}

}  // namespace
