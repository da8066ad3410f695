// The link lost during the controller update from the main window, against the default
// installation on a pty whose simulator stops while the firmware goes over: the update reports its
// failed transfer and keeps the system connected with the clock-only refresh, whose next tick
// finds the link gone; the report of the lost link follows once the update's message is closed,
// and the window is disconnected at the next idle moment, ready to connect again.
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

  // Connected, the controller updated from the window, and the simulator stopped once a few
  // firmware records went over (the transfer pumps the events).
  void UpdateUntilTheLinkIsLost() {
    engine->ChangeFaults(kMainUnit, [](qyl::sim::SimFaults& f) { f.boot.restartMs = 0; });
    window->ActionConnettiExecute();
    ASSERT_TRUE(module->IsConnected());
    const QString package = QDir(firmware.path()).filePath(QStringLiteral("UpdateKivMA#001020_L02.dll"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QYL_TEST_PACKAGES_DIR "/Good010A.dll"), package));
    module->SetUpdatePackagePath(package);

    QTimer stopper;
    stopper.setInterval(0);
    QObject::connect(&stopper, &QTimer::timeout, [this, &stopper] {
      if (engine->FirmwareRecords(kMainUnit).size() < 3) return;
      stopper.stop();
      StopSimulator();
    });
    stopper.start();
    Find<QAction>("ActionProgramma")->trigger();
    ASSERT_FALSE(stopper.isActive()) << "the transfer ended before the simulator stopped";
  }

  // The update's own message: the failed transfer, with the code the recovery needs.
  void ExpectTheTransferFailed(const qyl::ScriptedPrompt::Shown& shown) {
    EXPECT_TRUE(shown.text.startsWith(Text(txFirmwareProgrammingError).section(QStringLiteral("%s"), 0, 0)));
    EXPECT_TRUE(shown.text.endsWith("(A18)")) << shown.text.toStdString();
  }
  void ExpectTheLinkLost(const qyl::ScriptedPrompt::Shown& shown) {
    EXPECT_TRUE(shown.text.startsWith(Text(txCommunicationError))) << shown.text.toStdString();
    EXPECT_TRUE(shown.text.endsWith(Text(txSystemDisconnected)));
  }
  // Disconnected, and connected again to the controller as after its recovery.
  void ExpectDisconnectedThenConnectedAgain() {
    EXPECT_FALSE(module->IsConnected());
    EXPECT_EQ(module->RefreshMode, 0);
    EXPECT_EQ(Panel(1), Text(43));
    EXPECT_TRUE(Enabled("ActionConnetti"));

    StartSimulator(true);
    window->ActionConnettiExecute();
    EXPECT_TRUE(module->IsConnected());
    EXPECT_EQ(Panel(1), Text(42));
  }

  QTemporaryDir firmware;
  QTemporaryDir configurations;
};

TEST_F(LostLinkUpdateTest, TheUpdateSaysItsTransferFailedThenTheRefreshFindsTheLinkGone) {
  const int shown = prompt.Messages().size();
  UpdateUntilTheLinkIsLost();
  ASSERT_EQ(prompt.Messages().size(), shown + 1);
  ExpectTheTransferFailed(prompt.Messages().constLast());
  EXPECT_EQ(module->RefreshMode, 1);

  clock.Advance(2000);
  module->TimerRefreshTimer();
  EXPECT_TRUE(RunIdleWork());
  ASSERT_EQ(prompt.Messages().size(), shown + 2);
  ExpectTheLinkLost(prompt.Messages().constLast());
  ExpectDisconnectedThenConnectedAgain();
}

// The clock-only refresh runs while the update's message is up, as its timer does in that box's
// event loop, and finds the link gone there: bus access stops at once, but the update's message
// stays alone; the report opens once it is closed, and the window disconnects after the report.
TEST_F(LostLinkUpdateTest, TheReportOfALinkLostUnderTheUpdatesMessageWaitsForItToClose) {
  struct Seen {
    qyl::ScriptedPrompt::Shown shown;
    bool lookedConnected;
  };
  std::vector<Seen> seen;
  bool ticked = false;
  prompt.whileShown = [&](const qyl::ScriptedPrompt::Shown& shown) {
    seen.push_back({shown, Enabled("ActionDisconnetti")});
    if (ticked || !shown.text.endsWith("(A18)")) return;
    ticked = true;
    EXPECT_EQ(module->RefreshMode, 1);
    clock.Advance(2000);
    module->TimerRefreshTimer();
    EXPECT_TRUE(module->CommunicationAborted) << "the tick stops bus access at once";
    QCoreApplication::processEvents();  // what the box's event loop runs meanwhile
  };
  UpdateUntilTheLinkIsLost();
  ASSERT_TRUE(ticked);
  EXPECT_TRUE(RunIdleWork());
  prompt.whileShown = nullptr;

  ASSERT_EQ(seen.size(), 2u);
  ExpectTheTransferFailed(seen[0].shown);
  ExpectTheLinkLost(seen[1].shown);
  for (const Seen& s : seen) EXPECT_EQ(s.shown.openBeneath, 0) << s.shown.text.toStdString();
  EXPECT_TRUE(seen[1].lookedConnected) << "the disconnect comes after the report";
  ExpectDisconnectedThenConnectedAgain();
}

}  // namespace
