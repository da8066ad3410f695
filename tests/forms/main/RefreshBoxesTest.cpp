// The boxes the refresh raises from its ticks wait while another box is open, against the default
// installation on a pty: the test mail's result and the SMS test's failure never open over the
// disconnect question; they show once it is answered.
#include <QLineEdit>
#include <QPushButton>

#include "tests/forms/main/SimWindowFixture.h"

namespace {

constexpr uint8_t kSmsModule = 5, kEthernetModule = 7, kTestMailStatus = 12;
constexpr int kStatusPollTicks = 10;  // the modules' status is read every tenth tick
enum Texts { txTestMailCaption = 645, txTestMailSent = 648, txSmsStatusFailed = 777, txSmsCaption = 585 };

class RefreshBoxesTest : public SimWindowTest {
 protected:
  void SetUp() override {
    SimWindowTest::SetUp();
    Connect();
  }

  // Disconnect is asked and refused; while the question is up the refresh runs `ticks` ticks, as
  // its timer does in the question's event loop. The number of messages shown meanwhile.
  int MessagesUnderTheDisconnectQuestion(int ticks) {
    const int shown = prompt.Messages().size();
    int under = -1;
    prompt.whileAsked = [&](const qyl::ScriptedPrompt::Shown&) {
      for (int tick = 0; tick < ticks; ++tick) module->TimerRefreshTimer();
      under = prompt.Messages().size() - shown;
    };
    prompt.QueueAnswer(qyl::pbNo);
    Find<QAction>("ActionDisconnetti")->trigger();
    prompt.whileAsked = nullptr;
    EXPECT_TRUE(module->IsConnected());
    return under;
  }
  void ExpectLastMessage(int text, int caption) {
    ASSERT_FALSE(prompt.Messages().isEmpty());
    const qyl::ScriptedPrompt::Shown& shown = prompt.Messages().constLast();
    EXPECT_EQ(shown.text, Text(text));
    EXPECT_EQ(shown.caption, Text(caption));
    EXPECT_EQ(shown.openBeneath, 0);
  }
};

TEST_F(RefreshBoxesTest, TheTestMailsResultWaitsForTheQuestionToBeAnswered) {
  ASSERT_TRUE(engine->SetItemContents(kEthernetModule, kTestMailStatus, {2}));
  window->Members().FTestMailTick = clock.TickMs();
  EXPECT_EQ(MessagesUnderTheDisconnectQuestion(1), 0);
  EXPECT_NE(window->Members().FTestMailTick, 0u) << "the watch goes on";

  const int shown = prompt.Messages().size();
  module->TimerRefreshTimer();
  ASSERT_EQ(prompt.Messages().size(), shown + 1);
  ExpectLastMessage(txTestMailSent, txTestMailCaption);
  EXPECT_EQ(window->Members().FTestMailTick, 0u);
}

// The SMS module stops answering while a test message is queued: the step that finds its status
// unread reports it.
TEST_F(RefreshBoxesTest, TheSmsTestsFailureWaitsForTheQuestionToBeAnswered) {
  Find<QLineEdit>("editDestinatario1")->setText("+1234");
  Find<QPushButton>("buttonSMSTest")->click();
  ASSERT_TRUE(module->TestSmsAccepted);
  engine->ChangeFaults(kSmsModule, [](qyl::sim::SimFaults& f) { f.codeAnswers = 1000; });
  EXPECT_EQ(MessagesUnderTheDisconnectQuestion(kStatusPollTicks), 0);

  const int shown = prompt.Messages().size();
  for (int tick = 0; tick < kStatusPollTicks; ++tick) module->TimerRefreshTimer();
  ASSERT_EQ(prompt.Messages().size(), shown + 1);
  ExpectLastMessage(txSmsStatusFailed, txSmsCaption);
}

}  // namespace
