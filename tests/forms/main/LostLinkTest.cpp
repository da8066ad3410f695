// The link lost while the window works with the system, against the default installation on a pty
// whose simulator is stopped at a chosen moment: a configuration load, a save waiting for the
// module data, a page's write, the disconnect question. Each ends with one message, which opens
// over no other box, and the window disconnected at the next idle moment, ready to connect again
// once the simulator is back.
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
    EXPECT_EQ(shown.openBeneath, 0);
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

  // The simulator stops, and the refresh's next clock read finds it gone.
  void LoseTheClock() {
    StopSimulator();
    clock.Advance(60000);
    module->TimerRefreshTimer();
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

// The simulator stops while the save waits for the SMS module's data, before the refresh has read
// them and after: the refresh finds the clock gone and nothing is written, neither while the
// disconnect is to come nor after it.
TEST_F(LostLinkTest, DuringASave) {
  for (const bool dataRead : {false, true}) {
    SCOPED_TRACE(dataRead ? "data read" : "data not read");
    const QString file = files.filePath(dataRead ? "read.vzd" : "late.vzd");
    module->SmsDataLoaded = false;
    prompt.QueueFileName(file);
    Find<QAction>("ActionSalvaConNome")->trigger();
    window->TimerMainTimer();
    const int shown = prompt.Messages().size();
    module->SmsDataLoaded = dataRead;
    LoseTheClock();
    for (int tick = 0; tick < 40; ++tick) window->TimerMainTimer();
    EXPECT_TRUE(RunIdleWork());
    EXPECT_EQ(window->Members().FSaveState, 3);
    EXPECT_FALSE(QFileInfo::exists(file));
    ExpectOneMessageThenDisconnected(shown);
  }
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

// The refresh finds the clock gone while the disconnect question is up, as its timer does in that
// box's event loop, and the user answers No: the report waits for the answer, and the disconnect
// for the report.
TEST_F(LostLinkTest, UnderTheDisconnectQuestion) {
  const int shown = prompt.Messages().size();
  prompt.whileAsked = [&](const qyl::ScriptedPrompt::Shown&) {
    LoseTheClock();
    EXPECT_TRUE(module->CommunicationAborted) << "the tick stops bus access at once";
    QCoreApplication::processEvents();  // what the box's event loop runs meanwhile
    EXPECT_EQ(prompt.Messages().size(), shown) << "nothing opens over the question";
  };
  bool lookedConnected = false;
  prompt.whileShown = [&](const qyl::ScriptedPrompt::Shown&) { lookedConnected = Enabled("ActionDisconnetti"); };
  prompt.QueueAnswer(qyl::pbNo);
  Find<QAction>("ActionDisconnetti")->trigger();
  prompt.whileAsked = nullptr;
  ExpectOneMessageThenDisconnected(shown);
  prompt.whileShown = nullptr;
  EXPECT_TRUE(lookedConnected) << "the disconnect comes after the report";
}

}  // namespace
