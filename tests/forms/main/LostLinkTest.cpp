// The link lost while the window works with the system, against the default installation on a pty
// whose simulator is stopped at a chosen moment: a configuration load, a save waiting for the
// module data, a page's write. Each ends with one message and the window disconnected at the next
// idle moment, ready to connect again once the simulator is back.
#include <QComboBox>
#include <QFileInfo>
#include <QTemporaryDir>

#include "data/TMsDevice.h"
#include "data/TQylDataList.h"
#include "tests/forms/main/SimWindowFixture.h"

namespace {

enum Texts { txCommunicationError = 225, txSystemDisconnected = 227 };

class LostLinkTest : public SimWindowTest {
 protected:
  void SetUp() override {
    SimWindowTest::SetUp();
    window->TimerMain->stop();  // the test ticks the main timer itself
    Connect();
  }

  // The messages shown from `from` on are the one of a lost link; the window is disconnected and
  // connects again to the simulator started anew.
  void ExpectOneMessageThenDisconnected(int from) {
    EXPECT_TRUE(RunIdleWork());
    ASSERT_EQ(prompt.Messages().size(), from + 1);
    const qyl::ScriptedPrompt::Shown& shown = prompt.Messages().constLast();
    EXPECT_TRUE(shown.text.startsWith(Text(txCommunicationError))) << shown.text.toStdString();
    EXPECT_TRUE(shown.text.endsWith(Text(txSystemDisconnected)));
    EXPECT_EQ(shown.icon, qyl::PromptIcon::Error);
    EXPECT_FALSE(module->IsConnected());
    EXPECT_FALSE(module->CommunicationAborted);
    EXPECT_EQ(module->RefreshMode, 0);
    EXPECT_EQ(Panel(1), Text(43));
    EXPECT_TRUE(Enabled("ActionConnetti"));
    EXPECT_FALSE(Enabled("ActionDisconnetti"));

    StartSimulator(true);
    Connect();
    EXPECT_EQ(prompt.Messages().size(), from + 1);
    EXPECT_EQ(Panel(1), Text(42));
    EXPECT_EQ(module->RefreshMode, 2);
  }

  QTemporaryDir files;
};

// The simulator stops as the Ethernet module's part of the file begins to be written.
TEST_F(LostLinkTest, DuringALoad) {
  const QString file = files.filePath("system.vzd");
  SaveAs(file);
  ASSERT_TRUE(QFileInfo::exists(file));
  TQylDataList& list = *module->QylDataList;
  const auto progress = list.OnLoadProgress;
  list.OnLoadProgress = [&](TMsDevice* device, TLoadProgress stage) {
    if (device == module->ModuloEthernet && stage == lpWritesBegin) StopSimulator();
    progress(device, stage);
  };
  const int shown = prompt.Messages().size();
  prompt.QueueFileName(file);
  Find<QAction>("ActionCarica")->trigger();
  list.OnLoadProgress = progress;
  ExpectOneMessageThenDisconnected(shown);
}

// The simulator stops while the save waits for the SMS module's data; the refresh finds the
// clock gone and nothing is written.
TEST_F(LostLinkTest, DuringASave) {
  const QString file = files.filePath("late.vzd");
  module->SmsDataLoaded = false;
  prompt.QueueFileName(file);
  Find<QAction>("ActionSalvaConNome")->trigger();
  window->TimerMainTimer();
  const int shown = prompt.Messages().size();
  StopSimulator();
  clock.Advance(60000);
  module->TimerRefreshTimer();
  for (int tick = 0; tick < 40; ++tick) window->TimerMainTimer();
  EXPECT_EQ(window->Members().FSaveState, 3);
  EXPECT_FALSE(QFileInfo::exists(file));
  ExpectOneMessageThenDisconnected(shown);
}

// The settings page writes the display mode to a main unit that is gone.
TEST_F(LostLinkTest, DuringAPageWrite) {
  Find<QAction>("ActionImpostazioni")->trigger();
  auto* combo = Find<QComboBox>("ComboScreenMode");
  const int other = combo->currentIndex() == 0 ? 1 : 0;
  const int shown = prompt.Messages().size();
  StopSimulator();
  combo->setCurrentIndex(other);
  emit combo->activated(other);
  ExpectOneMessageThenDisconnected(shown);
}

}  // namespace
