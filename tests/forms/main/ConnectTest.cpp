// Connecting and disconnecting from the window against the simulated controller system, a
// connection that finds the controller waiting in its boot loader, a failed connection's message
// with no wait box under it, and the SMS page, which opens only on a module that answers and whose
// queue the status polls step.
#include <QLineEdit>
#include <QToolButton>

#include "bus/QylBusWire.h"
#include "data/TMsDevice.h"
#include "datamodule/dialogs/TFormConnetti.h"
#include "forms/programs/TSmsPage.h"
#include "tests/forms/main/SimWindowFixture.h"

namespace {
constexpr int kHandBack = 12;  // the system command that gives the bus back to the main unit

// The main unit waits in its boot loader, where an interrupted update left it; a sensor module
// runs. Nobody masters the line, so the window takes it at once and polls the two addresses.
class BootLoaderConnectTest : public SimWindowTest {
 protected:
  static constexpr int kSensorModule = 1;
  const char* ProfileName() const override { return "controller-in-boot-loader"; }
  void SetUp() override {
    SimWindowTest::SetUp();
    TQylMsConnection& connection = *module->QylMsConnection;
    connection.SetConnectionTimeout(0);
    // Both addresses answer: the poll's time-out is never waited out, so it can be generous.
    connection.SetAnswerEnumerationTimeout(5000);
    connection.SetMaxAddress(kSensorModule);
  }
};
// The main unit has none of its items, as firmware that lost them: reading its languages fails.
class MainUnitWithoutItemsTest : public SimWindowTest {
 protected:
  void ChangeInstallation(qyl::sim::SimInstallation& installation) const override {
    installation.devices.front().items.clear();
  }
};

// Records, each time a message shows, whether a wait box shows with it.
void WatchWaitBox(qyl::ScriptedPrompt& prompt, const QWidget& window, std::vector<bool>& shown) {
  prompt.whileShown = [&window, &shown](const qyl::ScriptedPrompt::Shown&) {
    const QList<TFormConnetti*> boxes = window.findChildren<TFormConnetti*>();
    shown.push_back(std::any_of(boxes.begin(), boxes.end(), [](const QWidget* box) { return box->isVisible(); }));
  };
}
}  // namespace

TEST_F(SimWindowTest, ConnectingEnablesThePagesOfTheDevicesPresentAndDisconnectingHandsTheBusBack) {
  Find<QAction>("ActionConnetti")->trigger();
  ASSERT_TRUE(module->IsConnected()) << (prompt.Messages().isEmpty() ? "" : prompt.Messages().constLast().text.toStdString());
  EXPECT_FALSE(Enabled("ActionConnetti"));
  EXPECT_TRUE(Enabled("ActionDisconnetti"));
  for (const char* action : {"ActionCarica", "ActionSalva", "ActionSalvaConNome", "ActionImpostazioni", "ActionAgenda",
                             "ActionPotenza", "ActionEthernet", "ActionDimmerLuce", "ActionDimmerPompe",
                             "ActionTemperatura", "ActionGrafico", "ActionVisualizzazione", "ActionInfoSistema"})
    EXPECT_TRUE(Enabled(action)) << action;
  EXPECT_FALSE(Enabled("ActionAggiornaOnLine"));
  EXPECT_EQ(window->Members().FStatusColor, qyl::forms::clLime);
  EXPECT_EQ(Panel(1), Text(42));
  EXPECT_EQ(Panel(3), Text(44) + ": 3.12");
  EXPECT_EQ(window->Members().FCurvePoints, 24) << "the columns of CurveRiferimenti";
  EXPECT_EQ(window->Members().FCurveBuffer[0].size(), 24u);
  EXPECT_EQ(window->Members().FCurveBuffer[1].size(), 24u);
  EXPECT_EQ(module->RefreshMode, 2);

  prompt.QueueAnswer(qyl::pbNo);
  Find<QAction>("ActionDisconnetti")->trigger();
  EXPECT_TRUE(module->IsConnected());
  ASSERT_EQ(prompt.Questions().size(), 1);
  EXPECT_EQ(prompt.Questions()[0].text, Text(495));
  EXPECT_EQ(prompt.Questions()[0].caption, "Pellumar Quorin");

  engine->ClearRequestLog();
  window->Members().FSaveState = 1;
  prompt.QueueAnswer(qyl::pbYes);
  Find<QAction>("ActionDisconnetti")->trigger();
  EXPECT_FALSE(module->IsConnected());
  EXPECT_EQ(window->Members().FSaveState, 3) << "a waiting save is cancelled";
  bool handedBack = false;
  for (const qyl::sim::SimRequest& request : engine->RequestLog()) handedBack |= request.subCode == kHandBack;
  EXPECT_TRUE(handedBack);
  EXPECT_TRUE(Enabled("ActionConnetti"));
  for (const char* action : {"ActionDisconnetti", "ActionPotenza", "ActionTemperatura", "ActionCarica", "ActionGrafico"})
    EXPECT_FALSE(Enabled(action)) << action;
  EXPECT_TRUE(Enabled("ActionAggiornaOnLine"));
  EXPECT_FALSE(Find<QAction>("MenuLeggimemoriaEthernet")->isVisible());
  EXPECT_EQ(Panel(1), Text(43));
  EXPECT_TRUE(Panel(3).isEmpty());
  EXPECT_TRUE(window->Members().FCurveBuffer[0].empty());
  EXPECT_EQ(window->Members().FStatusColor, qyl::forms::clRed);
  EXPECT_EQ(Form().PageControl->currentWidget(), Form().TabDisconnesso);

  window->DisconnectSystem();  // twice in a row frees nothing twice
  EXPECT_TRUE(window->Members().FCurveBuffer[0].empty());
}

TEST_F(SimWindowTest, ClosingWhileConnectedAsksAndNoKeepsTheProgramConnected) {
  Find<QAction>("ActionConnetti")->trigger();
  ASSERT_TRUE(module->IsConnected());
  window->show();
  prompt.QueueAnswer(qyl::pbNo);
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(module->IsConnected());
  prompt.QueueAnswer(qyl::pbYes);
  EXPECT_TRUE(window->close());
  EXPECT_FALSE(module->IsConnected());
}

TEST_F(SimWindowTest, WithoutAControllerTheWindowStaysAsItWas) {
  setenv("QYLMSBUS_PORTS", "/nonexistent/tty", 1);
  std::vector<bool> waitBoxShown;
  WatchWaitBox(prompt, *window, waitBoxShown);
  Find<QAction>("ActionConnetti")->trigger();
  EXPECT_FALSE(module->IsConnected());
  ASSERT_FALSE(prompt.Messages().isEmpty());
  EXPECT_TRUE(prompt.Messages().constLast().text.startsWith(Text(45) + "\n"));  // and the port's causes
  EXPECT_EQ(waitBoxShown, std::vector<bool>{false});
  EXPECT_TRUE(Enabled("ActionConnetti"));
  EXPECT_FALSE(Enabled("ActionDisconnetti"));
  EXPECT_FALSE(Enabled("ActionPotenza"));
  EXPECT_EQ(Panel(1), Text(43));
  EXPECT_TRUE(window->isEnabled());
}

// A controller that needs a newer program: its refusal shows alone, the wait box gone.
TEST_F(SimWindowTest, ARefusedControllerIsToldWithoutTheWaitBox) {
  engine->SetCompatibility(0, qyl::sim::Bytes{0, 0x82});
  std::vector<bool> waitBoxShown;
  WatchWaitBox(prompt, *window, waitBoxShown);
  Find<QAction>("ActionConnetti")->trigger();
  EXPECT_FALSE(module->IsConnected());
  ASSERT_EQ(prompt.Messages().size(), 1);
  EXPECT_EQ(prompt.Messages()[0].text, Text(232));
  EXPECT_EQ(waitBoxShown, std::vector<bool>{false});
}

// The main unit answers but holds none of the items the program reads: the failed reading is
// told with the wait box gone, and none stays behind.
TEST_F(MainUnitWithoutItemsTest, AFailedReadingIsToldWithoutTheWaitBox) {
  std::vector<bool> waitBoxShown;
  WatchWaitBox(prompt, *window, waitBoxShown);
  Find<QAction>("ActionConnetti")->trigger();
  EXPECT_FALSE(module->IsConnected());
  ASSERT_EQ(prompt.Messages().size(), 1);
  EXPECT_TRUE(prompt.Messages()[0].text.startsWith(Text(48) + "\n")) << prompt.Messages()[0].text.toStdString();
  EXPECT_EQ(waitBoxShown, std::vector<bool>{false});
  EXPECT_EQ(window->findChild<TFormConnetti*>(), nullptr);
  EXPECT_TRUE(Enabled("ActionConnetti"));
}

TEST_F(SimWindowTest, TheSmsPageOpensOnAModuleThatAnswersAndItsStatusPollsStepTheTestQueue) {
  Find<QAction>("ActionConnetti")->trigger();
  ASSERT_TRUE(module->IsConnected());
  module->SmsStatusFailed = true;
  Find<QAction>("ActionSMS")->trigger();
  ASSERT_EQ(prompt.Messages().size(), 1);
  EXPECT_EQ(prompt.Messages()[0].text, Text(876));
  EXPECT_NE(Form().PageControl->currentWidget(), Form().TabSMS);

  module->SmsStatusFailed = false;
  Find<QAction>("ActionSMS")->trigger();
  EXPECT_EQ(Form().PageControl->currentWidget(), Form().TabSMS);
  EXPECT_TRUE(Find<QToolButton>("ButtonSMS")->isDown());
  EXPECT_EQ(Find<QLineEdit>("editPinSim")->text(), "1234");

  constexpr uint8_t kSmsModule = 5;
  constexpr uint8_t kTestMessage = 137;
  Find<QLineEdit>("editDestinatario1")->setText("+1234");
  window->SmsPage->buttonSMSTestClick();
  engine->ClearRequestLog();
  bool sent = false;
  for (int tick = 0; tick < 12 && !sent; ++tick) {
    clock.Advance(250);
    module->TimerRefreshTimer();
    for (const qyl::sim::SimRequest& request : engine->RequestLog())
      sent |= request.device == kSmsModule && request.subCode == kTestMessage;
  }
  EXPECT_TRUE(sent);
  EXPECT_EQ(window->SmsPage->TestIndex(), 1);
}

// The failed connection says why and what to do; the module is adopted, as File > Update system
// wants it, but nothing is read from it: without the main unit the connection cannot stand.
TEST_F(BootLoaderConnectTest, TheConnectionSaysTheControllerWaitsInItsBootLoaderAndReadsNoModule) {
  engine->ClearRequestLog();
  Find<QAction>("ActionConnetti")->trigger();
  EXPECT_FALSE(module->IsConnected());
  ASSERT_EQ(prompt.Messages().size(), 1);
  EXPECT_EQ(prompt.Messages()[0].text, Text(1021));
  EXPECT_EQ(prompt.Messages()[0].caption, Text(47));
  EXPECT_EQ(prompt.Messages()[0].icon, qyl::PromptIcon::Error);
  EXPECT_EQ(module->BootLoaders->GetDeviceCount(), 1);
  EXPECT_EQ(module->Sensore->GetDeviceCount(), 1);
  for (const qyl::sim::SimRequest& request : engine->RequestLog())
    EXPECT_TRUE(request.command != qyl::wire::kCmdReadData && request.command != qyl::wire::kCmdReadBlock)
        << "device " << int(request.device) << " read";
  EXPECT_TRUE(Enabled("ActionConnetti"));
  EXPECT_FALSE(Enabled("ActionPotenza"));
  EXPECT_EQ(Panel(1), Text(43));
}
