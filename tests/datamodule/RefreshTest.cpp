// The refresh tick against the simulated default installation on an unpaced pty, with the fake
// clock moved between ticks: what each tick reads, writes and hands to the main window, the lost
// link, the hand-back at disconnection and the status mask with its texts.
#include <QTimer>

#include "bus/FirmwareText.h"
#include "bus/QylBusWire.h"
#include "connection/TQylMsConnection.h"
#include "data/TMsBaseData.h"
#include "datamodule/DataModuleTexts.h"
#include "datamodule/ItemCatalogue.h"
#include "datamodule/TimeEncodings.h"
#include "tests/datamodule/LiveSystemFixture.h"

namespace {

using RefreshTest = LiveSystemTest;

// Runs 200 ticks of 250 ms, 50 s on the fake clock, and checks for each one which devices were
// asked and what the main window was given. The polls must not disturb what the pages have
// selected, so the selections are compared after every tick.
TEST_F(RefreshTest, EachKindIsPolledAtItsOwnPace) {
  Connect([this] { Patch(kMainUnit, kSensorDefinitions, 9, {5}); });  // row 3: a digital sensor
  module->SelectPowerUnit(1);
  module->SelectOutput(3);
  module->SelectSensor(2);
  module->SelectPumpModule(0);
  module->SelectPump(2);
  module->SelectPumpDimmer(0);
  module->SelectDimmedPump(-1);
  const auto selected = [this] {
    return std::array<int, 9>{module->SelectedPowerUnit,   module->SelectedSensor,     module->SelectedOutput,
                              module->SelectedPumpModule,  module->SelectedPump,       module->SelectedLightDimmer,
                              module->SelectedLight,       module->SelectedPumpDimmer, module->SelectedDimmedPump};
  };
  const std::array<int, 9> selections = selected();
  // The light dimmer was never selected and the dimmed pump was set to -1, so the test also covers
  // polls leaving an empty selection empty.
  ASSERT_EQ(selections[5], -1);
  ASSERT_EQ(selections[8], -1);

  int clockReads = 0;
  // The module tables have four rows, the first on the bus: one row a second tick.
  int modulePolls = 0;
  std::vector<int> wholeWrites;  // ms of the whole-vector writes to power unit 1
  for (int tick = 1; tick <= 200; ++tick) {
    const Log log = Tick();
    // Four ticks make exactly 1000 ms, which is not yet more than a second, so the second tick
    // falls on every fifth one: 1, 6, 11, 16.
    const bool second = tick % 5 == 1;    // more than a second since the last second tick
    const bool status = tick % 10 == 1;   // the status polls, the first at once
    SCOPED_TRACE(tick);
    EXPECT_EQ(Reads(log, kSensors, kSensorValue), 1);
    // The two power units share one read a tick: one or the other is asked, not both.
    EXPECT_EQ(Reads(log, kPowerUnit1, kOutputStatesRead) + Reads(log, kPowerUnit2, kOutputStatesRead), 1);
    const int pumps = Reads(log, kPumps, kPumpStates);
    EXPECT_EQ(Reads(log, kLights, kLightStates), pumps);
    EXPECT_EQ(Reads(log, kPumpDimmer, kPumpDimmerStates), pumps);
    // Only the first of four rows has a device and each second tick takes one row, so the device
    // is read every 4 * 5 = 20 ticks: 1, 21, 41 and so on.
    EXPECT_EQ(pumps, second && tick % 20 == 1 ? 1 : 0);
    modulePolls += pumps;
    EXPECT_EQ(Reads(log, kEthernet, kEthernetFlags), status ? 1 : 0);
    EXPECT_EQ(Reads(log, kSms, kSmsState), status ? 1 : 0);
    EXPECT_EQ(Commands(log, kSms, kSmsStatus), status ? 1 : 0);
    if (Commands(log, kPowerUnit1, kClockSubCode) > 0) {
      ++clockReads;
      // The broadcast may follow the read with a delay, so it is waited for instead of being
      // looked up at once.
      EXPECT_TRUE(engine->WaitUntil([&] { return IsClockSync(engine->BroadcastLog()); }, std::chrono::seconds(10)));
    }
    const int written = Writes(log, kPowerUnit1, kPowerUnitStates);
    EXPECT_LE(written, 1);  // nothing changes: only the whole vector goes
    if (written) wholeWrites.push_back(tick * 250);

    EXPECT_EQ(host.calls.filter("pumps:4").size(), pumps);
    EXPECT_EQ(host.calls.filter("lights:4+2").size(), pumps);
    EXPECT_EQ(host.calls.filter("pumpdimmer:4").size(), pumps);
    EXPECT_EQ(host.calls.filter("sensor:").size(), 1);
    EXPECT_EQ(host.calls.filter("outputs:8").size(), 1);
    EXPECT_EQ(host.calls.filter("sms").size(), status ? 1 : 0);
    // The status is the last thing handed over in a tick, after the values polled in it.
    EXPECT_EQ(host.calls.last().left(7), "status:");

    EXPECT_EQ(selected(), selections);
  }
  // 200 ticks with one poll every 20.
  EXPECT_EQ(modulePolls, 10);
  // The clock every 20 s, each read followed by the synchronising broadcast.
  EXPECT_EQ(clockReads, 2);
  ASSERT_GE(wholeWrites.size(), 2u);
  // The first tick already writes the whole vector; after that the gaps are only bounded, from 20
  // s to just under 40.25 s.
  EXPECT_EQ(wholeWrites[0], 250);
  for (size_t i = 1; i < wholeWrites.size(); ++i) {
    EXPECT_GE(wholeWrites[i] - wholeWrites[i - 1], 20000);
    EXPECT_LT(wholeWrites[i] - wholeWrites[i - 1], 40000 + 250);
  }
}

// Without power units, controlled sensors and pumps the clock is read every 3 s.
TEST_F(RefreshTest, AnInstallationWithoutControlledDevicesResynchronisesTheClockEveryThreeSeconds) {
  Connect([this] {
    // The sizes are whole tables of three-byte rows: 8 power units, 16 sensors and 4 pump modules.
    // Filling them with 255 makes every row empty.
    for (auto [item, bytes] : {std::pair{kPowerUnitDefinitions, 24}, {kSensorDefinitions, 48}, {kPumpDefinitions, 12}}) {
      ASSERT_TRUE(engine->SetItemContents(kMainUnit, static_cast<uint16_t>(item), Bytes(static_cast<size_t>(bytes), 255)));
    }
  });
  ASSERT_EQ(module->ClockSyncPeriod, 3000);
  std::vector<int> reads;  // ms of the ticks that read the clock
  for (int tick = 1; tick <= 80; ++tick) {
    const Log log = Tick();
    // With no power unit defined the clock may be asked of the main unit, so requests to either
    // device count as a read.
    if (Commands(log, kPowerUnit1, kClockSubCode) + Commands(log, kMainUnit, kClockSubCode) == 0) continue;
    reads.push_back(tick * 250);
    EXPECT_TRUE(engine->WaitUntil([&] { return IsClockSync(engine->BroadcastLog()); }, std::chrono::seconds(10)));
  }
  ASSERT_GE(reads.size(), 5u);
  EXPECT_LE(reads[0], 3250);
  // The period has to be exceeded: twelve ticks give exactly 3000 ms, so the read comes on the
  // thirteenth, at 3250. Eighty ticks, 20 s, hold six such gaps.
  for (size_t i = 1; i < reads.size(); ++i) EXPECT_EQ(reads[i] - reads[i - 1], 3250) << i;
}

// While a configuration save waits, the SMS module's string pointers are read once it is ready,
// with the progress window on its SMS row; a later save reads them anew.
TEST_F(RefreshTest, AWaitingSaveReadsTheSmsPointersOnceTheModuleIsReady) {
  Connect();
  host.saveWaits = true;
  module->OpenLoadProgress(2);
  Patch(kSms, kSmsState, 0, {1});  // busy
  // Runs ten ticks, one full status period, so that each call starts on a tick with a status poll.
  // The returned log is that of the first tick alone, while the dialog rows are gathered over all
  // ten.
  const auto statusTick = [this] {
    dialogs.shown.clear();
    Log log = Tick();
    for (int tick = 1; tick < 10; ++tick) Tick();
    return log;
  };
  Log log = statusTick();
  // A busy module still brings up the progress row, but the pointers are not read and the data
  // does not count as loaded.
  EXPECT_EQ(dialogs.shown, QStringList{"row 6"});
  EXPECT_FALSE(module->SmsDataLoaded);
  EXPECT_EQ(Reads(log, kSms, kSmsPointers), 0);

  Patch(kSms, kSmsState, 0, {0});
  log = statusTick();
  EXPECT_EQ(dialogs.shown, QStringList{"row 6"});
  EXPECT_TRUE(module->SmsDataLoaded);
  EXPECT_GE(Reads(log, kSms, kSmsPointers), 1);

  // The save is still waiting, but the data is loaded, so neither the row nor the read may come
  // again.
  log = statusTick();
  EXPECT_TRUE(dialogs.shown.isEmpty());
  EXPECT_EQ(Reads(log, kSms, kSmsPointers), 0);

  host.saveWaits = false;
  // A status tick with no save waiting clears the loaded flag; if it stayed set, the next save
  // would skip the read and use old pointers.
  statusTick();
  EXPECT_FALSE(module->SmsDataLoaded);
}

TEST_F(RefreshTest, ALostClockAnswerDisconnectsWithOneMessage) {
  Connect();
  Tick();
  for (uint8_t device : {kMainUnit, kPowerUnit1, kSensors, kSms}) {  // the whole line goes silent
    engine->ChangeFaults(device, [](qyl::sim::SimFaults& f) { f.loseAnswers = 1000; });
  }
  // One jump of 20 s on top of the tick already made takes the clock past its synchronisation
  // period, so this tick has to ask for the clock and gets no answer.
  Tick(20000);
  EXPECT_FALSE(module->IsConnected());
  EXPECT_TRUE(RunIdleWork());
  EXPECT_EQ(host.disconnects, 1);
  ASSERT_EQ(prompt.Messages().size(), 1);
  EXPECT_EQ(prompt.Messages()[0].text, Text(225) + "(QN)\n" + Text(227));
  EXPECT_EQ(prompt.Messages()[0].icon, qyl::PromptIcon::Error);
  // A tick after the loss must send nothing and must not bring up a second message.
  EXPECT_TRUE(Tick().empty());
  EXPECT_EQ(prompt.Messages().size(), 1);
  EXPECT_EQ(module->QylMsConnection->AnswerTimeout(), 500);
}

// The refresh an update check leaves running falls due while a firmware transfer's progress
// callback lets events through, as the window's progress form does: the tick reads nothing, the
// bus stays with the device being updated, and the transfer ends well.
TEST_F(RefreshTest, ATickDueDuringATransfersProgressCallbackTalksToNoDevice) {
  Connect();
  module->SetRefreshMode(1);
  // With an interval of 0 the timer is due at each pass through the event loop, so it fires inside
  // the progress callback.
  module->TimerRefresh->setInterval(0);
  const auto fired = std::make_shared<int>(0);  // outlives the test body with the module
  QObject::connect(module->TimerRefresh, &QTimer::timeout, [fired] { ++*fired; });
  TQylMsConnection& connection = *module->QylMsConnection;
  module->Pompa->SetSelectedDevice(0);
  // Kept for comparison after the transfer: a tick that polled would have selected another device
  // on the shared connection.
  const int updated = connection.GetCurrentDeviceIndex();
  std::string text(qyl::bus::kFirmwareTextMarker);
  for (int record = 0; record < 4; ++record) text += "\r\n:0102030405060708";
  int firedInCallbacks = 0;
  size_t requestsInCallbacks = 0;
  // The transfer receives a pointer to this function object, so it has to be a named variable that
  // lives until UpgradeFirmware returns.
  std::function<bool(int, int)> progress = [&](int, int) {
    // The log also holds the transfer's own requests, so only the growth across processEvents is
    // counted, which is what the ticks would have added.
    const size_t requests = engine->RequestLog().size();
    const int ticks = *fired;
    QCoreApplication::processEvents();
    firedInCallbacks += *fired - ticks;
    requestsInCallbacks += engine->RequestLog().size() - requests;
    return true;
  };
  engine->ClearRequestLog();
  EXPECT_EQ(connection.UpgradeFirmware(text.c_str(), true, TProgressCallBack::From(&progress)), urOk);
  module->SetRefreshMode(0);
  // Without this the next check would prove nothing: no requests is also the result when the timer
  // never fires.
  EXPECT_GT(firedInCallbacks, 0);
  EXPECT_EQ(requestsInCallbacks, 0u);
  EXPECT_EQ(connection.GetCurrentDeviceIndex(), updated);
  EXPECT_EQ(engine->FirmwareRecords(kPumps).size(), 4u);
  for (const SimRequest& request : engine->RequestLog()) EXPECT_EQ(request.device, kPumps);
  EXPECT_TRUE(module->IsConnected());
  EXPECT_TRUE(prompt.Messages().isEmpty());
}

// The main unit carries on with the last sensor values and the XY timers; the next connection
// takes the timers back.
TEST_F(RefreshTest, DisconnectHandsTheProgramStateBackAndReconnectingRebuildsTheTimers) {
  Connect([this] { Patch(kMainUnit, 43, 0, {0x0A, 0x00, 0x0A, 0x00, 0x0A, 0x00, 0x0A, 0x00}); });  // 4 XY programs
  ASSERT_GE(module->XYProgramLive.size(), 4u);
  ASSERT_GE(module->XYDosingLive.size(), 1u);
  Tick();
  Tick();
  // One program for each way a state is handed back: 2, 3, idle at 0, and running at 1. Only the
  // running one needs a start tick.
  module->XYProgramLive[0].State = 2;
  module->XYProgramLive[1].State = 3;
  module->XYProgramLive[2].State = 0;
  module->XYProgramLive[3].State = 1;
  module->XYProgramLive[3].StartTick = module->TickNow - 90000;
  // Half a second over two minutes, to show what happens to the part below a second.
  module->XYDosingLive[0].LastDoseTick = module->TickNow - 120500;
  engine->ClearRequestLog();
  module->Disconnect();
  const Log log = engine->RequestLog();

  std::vector<std::string> order;
  for (const SimRequest& r : log) {
    // The second payload byte of a write is the item's code, so shorter payloads are left out.
    if (r.device == kMainUnit && (r.command == kWrite || r.command == kWriteBlock) && r.payload.size() > 1) {
      order.push_back("write " + std::to_string(r.payload[1]));
    }
    if (r.subCode == kSmsStatus) order.push_back("sms " + std::to_string(r.payload[2]) + "," + std::to_string(r.payload[3]));
    if (r.subCode == kHandBack) order.push_back("hand back");
  }
  // The sensor values and timers are written before the hand-back, because from then on the main
  // unit works with them.
  const std::vector<std::string> expected{"write 53", "write 51", "write 52", "sms 16,0", "hand back"};
  EXPECT_EQ(order, expected);

  const Bytes values = engine->ItemContents(kMainUnit, kHandedValues);
  const Bytes probes = engine->ItemContents(kSensors, kSensorValue);
  // Each value takes two bytes, so four sensors fill the first eight.
  EXPECT_EQ(Bytes(values.begin(), values.begin() + 8), probes);  // four sensors, one probe each
  const Bytes activations = engine->ItemContents(kMainUnit, kXYActivations);
  const uint16_t ninetySeconds = MillisecondsToTimeCode(90000);
  // Each program has one word, low byte first: state 2 becomes 0xFFFF, state 3 0xFFFE and state 0
  // zero, while state 1 is stored as the time it has been running.
  EXPECT_EQ(Bytes(activations.begin(), activations.begin() + 8),
            (Bytes{0xFF, 0xFF, 0xFE, 0xFF, 0, 0, static_cast<uint8_t>(ninetySeconds), static_cast<uint8_t>(ninetySeconds >> 8)}));
  const Bytes doses = engine->ItemContents(kMainUnit, kXYDoses);
  // Doses are stored in whole seconds: 120500 ms becomes 120.
  EXPECT_EQ(doses[0] | doses[1] << 8, 120);

  clock.Advance(5000);
  ASSERT_TRUE(module->Connect(3));
  EXPECT_EQ(module->XYProgramLive[0].State, 2);
  EXPECT_EQ(module->XYProgramLive[1].State, 3);
  EXPECT_EQ(module->XYProgramLive[2].State, 0);
  EXPECT_EQ(module->XYProgramLive[3].State, 1);
  // The start is rebuilt backwards from the new connection's tick. The 5 s spent disconnected are
  // not added, so the program has been running as long as when it was handed over.
  EXPECT_EQ(module->XYProgramLive[3].StartTick, module->ConnectTick - TimeCodeToMilliseconds(ninetySeconds));
  // 120000 and not 120500: the half second was dropped when the dose time was stored.
  EXPECT_EQ(module->XYDosingLive[0].LastDoseTick, module->ConnectTick - 120000);
}

TEST_F(RefreshTest, AProbeWithoutAValueKeepsItsRowAtDisconnection) {
  // Offset 11 is row 3 * 3 bytes + 2, the probe field. Probes count from 0, so a four-probe module
  // has no probe 7.
  Connect([this] { Patch(kMainUnit, kSensorDefinitions, 11, {7}); });  // row 3: probe 7 of a 4-probe module
  Tick();
  const Bytes handedBefore = engine->ItemContents(kMainUnit, kHandedValues);
  engine->ClearRequestLog();
  module->Disconnect();
  EXPECT_EQ(Writes(engine->RequestLog(), kMainUnit, kSensorDefinitions), 0);
  EXPECT_EQ(engine->ItemContents(kMainUnit, kSensorDefinitions)[9 + 2], 7);
  const Bytes handed = engine->ItemContents(kMainUnit, kHandedValues);
  // Bytes 6 and 7 are row 3's value. With nothing to hand over, the earlier value has to stay
  // instead of being overwritten.
  EXPECT_EQ(Bytes(handed.begin() + 6, handed.begin() + 8), Bytes(handedBefore.begin() + 6, handedBefore.begin() + 8));
}

class StatusTest : public LiveSystemTest {
 protected:
  // Every device answered its last poll and nothing is in alarm; sensor 3 is digital with a
  // sound alarm on state 1.
  void ConnectHealthy() {
    Connect([this] {
      ASSERT_TRUE(engine->SetItemContents(kMainUnit, kAgenda, Bytes(16 * 6, 0)));
      Patch(kMainUnit, kSensorDefinitions, 9, {5});
      Patch(kMainUnit, kAlarms, 0, {1, 0, 0, 0, 0});
      // Alarm rows are five bytes long, so offset 15 is the row of sensor 3.
      Patch(kMainUnit, kAlarms, 15, {2, 0, 0, 0, 0});
      Patch(kMainUnit, kXYTimes, 0, {0, 0});
      Patch(kMainUnit, kSensorPrograms, 0, {0});  // program 0 follows sensor 0
    });
  }
  // Resets the module's live values directly, with no bus traffic. It indexes row 0 of several
  // tables, so the module has to be connected first.
  void Healthy() {
    for (TSensorLive& sensor : module->SensorLive) sensor = {100, false};
    for (TPowerUnitLive& unit : module->PowerUnitLive) std::fill(unit.OutputStates.begin(), unit.OutputStates.end(), 0);
    std::fill(module->PumpModuleLive[0].States.begin(), module->PumpModuleLive[0].States.end(), 0);
    std::fill(module->PumpDimmerLive[0].Flags.begin(), module->PumpDimmerLive[0].Flags.end(), 0);
    module->OutputProgramLive[0].Locked = false;
    module->XYProgramLive[0].State = 0;
    module->EthernetStatusFailed = module->SmsStatusFailed = false;
  }
  // The function above may use this name before its declaration, since member function bodies are
  // compiled with the whole class known.
  enum : int { kAgenda = 1 };
};

// Each case spoils one healthy state and compares the whole mask as well as the text of one flag.
// The two are independent: digital states 0 and 9 leave flag 4 out of the mask, yet its text is
// still given.
TEST_F(StatusTest, TheMaskAndItsTextsNameWhatIsWrong) {
  ConnectHealthy();
  Healthy();
  ASSERT_EQ(module->GetStatusFlags(), 0);
  const QString line = QStringLiteral("\n  ");
  const QString heaters = module->MakePowerUnitLabel(QStringLiteral("Heaters"), 1);
  const QString lights = module->MakePowerUnitLabel(QStringLiteral("Lights and filter"), 0);
  const QString dosing = module->MakePumpModuleLabel(QStringLiteral("Dosing"), 0);
  const struct {
    const char* what;
    std::function<void(TNauriDataModule&)> change;
    // The complete mask, so a flag set by mistake fails the case too.
    int flags;
    int flag;      // whose text is checked
    QString text;
  } cases[] = {
      {"analog alarm", [](auto& m) { m.SensorLive[0].Alarm = true; }, 0x008, 8, Text(342) + line + "Probes"},
      {"digital sound alarm", [](auto& m) { m.SensorLive[3] = {1, true}; }, 0x00C, 4, Text(341)},
      {"digital state 0", [](auto& m) { m.SensorLive[3] = {0, true}; }, 0x008, 4, Text(341)},
      {"digital state 9", [](auto& m) { m.SensorLive[3] = {9, true}; }, 0x008, 4, Text(341)},
      {"unit without data", [](auto& m) { m.PowerUnitLive[1].OutputStates[0] = 1; }, 0x010, 16,
       Text(343) + line + heaters},
      {"sensor and modules without data",
       [](auto& m) {
         // The lowest 16-bit value stands for a sensor without a reading.
         m.SensorLive[0].Value = -0x8000;
         m.EthernetStatusFailed = m.SmsStatusFailed = true;
       },
       0x010, 16, Text(343) + line + "Probes" + line + Text(500) + line + Text(585)},
      {"unit in emergency", [](auto& m) { m.PowerUnitLive[1].OutputStates[0] = 127; }, 0x020, 32,
       Text(344) + line + heaters},
      {"pump in emergency", [](auto& m) { m.PumpModuleLive[0].States[1] = 0x8B; }, 0x420, 32,
       Text(569) + line + dosing + " - "},
      {"both in emergency",
       [](auto& m) {
         m.PowerUnitLive[0].OutputStates[0] = 127;
         // 11 is the emergency state without the running bit 0x80, so flag 0x400 stays clear; the
         // earlier case's 0x8B is the same state with that bit and gives 0x420.
         m.PumpModuleLive[0].States[1] = 11;
       },
       0x020, 32, Text(344) + line + lights + "\n\n" + Text(569) + line + dosing + " - "},
      {"nothing in emergency", [](auto&) {}, 0, 32, QString()},
      {"manual output", [](auto& m) { m.PowerUnitLive[0].OutputStates[3] = 248; }, 0x040, 64,
       Text(346) + line + lights + " - Skimmer"},
      {"unpowered sockets", [](auto& m) { m.PowerUnitLive[0].OutputStates[0] = 126; }, 0x080, 128,
       Text(345) + line + lights},
      {"locked programs",
       [](auto& m) {
         m.OutputProgramLive[0].Locked = true;
         // State 3 is a locked XY program. The text counts programs from 1, so index 0 appears as
         // 1.
         m.XYProgramLive[0].State = 3;
       },
       0x100, 256, Text(347) + line + "Probes" + line + Text(650) + " 1"},
      {"pump without data", [](auto& m) { m.PumpModuleLive[0].States[0] = -1; }, 0x010, 1024, Text(448)},
      {"pump running", [](auto& m) { m.PumpModuleLive[0].States[2] = 0x81; }, 0x400, 1024,
       Text(448) + line + dosing + " - "},
      {"never set", [](auto&) {}, 0, 2048, QString()},
  };
  for (const auto& c : cases) {
    // Undoes the previous case's change, which would otherwise add its flags to this one's mask.
    Healthy();
    c.change(*module);
    EXPECT_EQ(module->GetStatusFlags(), c.flags) << c.what;
    EXPECT_EQ(module->GetStatusFlagText(c.flag).toStdString(), c.text.toStdString()) << c.what;
  }
}

}  // namespace
