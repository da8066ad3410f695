// The time-server sheet against the simulated Ethernet module: the address shown and stored, and
// the synchronisation test with the module's answers to command 128 and the 3000 ms wait on the
// fake clock.
#include <QCheckBox>
#include <algorithm>
#include <QLineEdit>
#include <QPushButton>

#include "data/TMsBaseData.h"
#include "datamodule/ItemCatalogue.h"
#include "forms/programs/TEthernetTimeServerSheet.h"
#include "forms/programs/TimeServerAnswer.h"
#include "translator/TTranslator.h"
#include "tests/forms/programs/EthernetSheetsFixture.h"
#include "ui_TEthernetTimeServerSheet.h"

namespace {

using qyl::sim::SimFaults;

// 01:00:00 on 1 October 2019 (day 7213), as the time server gives it.
constexpr uint64_t kServerTime = 7213ull * 86400 + 3600;

class TimeServerTest : public EthernetSheetTest<TEthernetTimeServerSheet> {
 protected:
  // Date and time are two parts of one day count, so their sum is the full moment.
  QDateTime ControllerClock() { return ToQDateTime(module->GetControllerDate() + module->GetControllerTime()); }
  // The clock broadcast to every device (command 128), as often as `count` since the last call;
  // broadcasts go unanswered, so the simulator may take them in after the program went on.
  bool ClockWritten(long count) {
    // The size is checked first because the command is the second payload byte and a shorter
    // broadcast has none to read.
    const auto clockWrites = [this] {
      const std::vector<qyl::sim::SimRequest> log = engine->BroadcastLog();
      return std::count_if(log.begin(), log.end(),
                           [](const qyl::sim::SimRequest& r) { return r.payload.size() > 2 && r.payload[1] == 128; });
    };
    const bool written =
        engine->WaitUntil([&] { return clockWrites() >= clockWritesSeen + count; }, std::chrono::seconds(10));
    // The mark moves to the number actually seen, not to the number asked for, so surplus
    // broadcasts are not credited to the next call.
    clockWritesSeen = clockWrites();
    return written;
  }
  long clockWritesSeen = 0;
  // Changes the module's current faults instead of replacing them: knobs the callback leaves alone
  // keep their earlier values. The time is set first, so the callback may still override it.
  void ServerGives(const std::function<void(qyl::sim::SimTimeServerKnobs&)>& knobs) {
    engine->ChangeFaults(kEthernet, [&](SimFaults& faults) {
      faults.ethernet.timeServer.secondsSince2000 = kServerTime;
      knobs(faults.ethernet.timeServer);
    });
  }

  std::unique_ptr<TEthernetTimeServerSheet> sheet;
};

TEST_F(TimeServerTest, FillingShowsTheAddressAndWritesNothing) {
  Open([](qyl::sim::SimInstallation& system) { EthernetItem(system, "IPSNTP").contents = {193, 204, 114, 232}; });
  EXPECT_TRUE(Form().CheckSyncSNTP->isChecked());
  EXPECT_EQ(Form().EditSNTPAddress->text(), "193.204.114.232");
  for (QWidget* control : std::initializer_list<QWidget*>{Form().LabelIndirizzoSNTP, Form().EditSNTPAddress,
                                                          Form().ButtonTestSNTP})
    EXPECT_FALSE(control->isHidden()) << control->objectName().toStdString();
  // The fixture's PC is off line by default, so the lookup button is disabled and no name appears.
  EXPECT_FALSE(Form().ButtonDnsSNTPResolve->isEnabled());
  EXPECT_TRUE(Form().LabelServerSNTPName->isHidden());
  EXPECT_TRUE(Writes().empty());
}

TEST_F(TimeServerTest, StoringWritesTheAddressOnceAndNothingWhenUnticked) {
  Open();
  EXPECT_FALSE(Form().CheckSyncSNTP->isChecked());
  EXPECT_TRUE(Form().EditSNTPAddress->isHidden());
  Form().CheckSyncSNTP->click();
  EXPECT_FALSE(Form().EditSNTPAddress->isHidden());
  Form().EditSNTPAddress->setText("10.0.0.123");
  Form().ActionMemorizzaSNTP->trigger();
  // Two lines but one write: the trace names the bytes that changed, and the middle two were
  // already 0.
  EXPECT_EQ(Writes(), Lines({"EthernetModule IPSNTP[0]=10", "EthernetModule IPSNTP[3]=123"}));
  EXPECT_EQ(ItemWrites("IPSNTP"), 1);
  EXPECT_TRUE(Form().CheckSyncSNTP->isChecked());
  Form().CheckSyncSNTP->click();
  Form().ActionMemorizzaSNTP->trigger();
  EXPECT_EQ(Writes(), Lines({"EthernetModule IPSNTP[0]=0", "EthernetModule IPSNTP[3]=0"}));
  EXPECT_EQ(Contents("IPSNTP"), (qyl::sim::Bytes{0, 0, 0, 0}));
  EXPECT_FALSE(Form().CheckSyncSNTP->isChecked());
}

TEST_F(TimeServerTest, ATestSetsTheControllerClockFromEitherAnswer) {
  Open();
  // Asks for nothing, and so returns at once, but takes the broadcasts already logged as the
  // starting point for the counts below.
  ClockWritten(0);
  for (bool unusedByte : {false, true}) {
    // Puts the clock back to the PC's time, so that the second round cannot pass on what the first
    // one set.
    module->ClockBase = module->PcClockBase;
    ServerGives([unusedByte](qyl::sim::SimTimeServerKnobs& knobs) { knobs.unusedByte = unusedByte; });
    Form().ButtonTestSNTP->click();
    EXPECT_EQ(ControllerClock(), QDateTime(QDate(2019, 10, 1), QTime(1, 0))) << unusedByte;
    ASSERT_FALSE(prompt.Messages().isEmpty());
    const qyl::ScriptedPrompt::Shown& shown = prompt.Messages().back();
    EXPECT_EQ(shown.icon, qyl::PromptIcon::None);
    EXPECT_EQ(shown.caption, Text(683));
    EXPECT_TRUE(shown.text.startsWith(Text(687) + "\n\n")) << shown.text.toStdString();
    // At least two clock broadcasts are expected from each successful test.
    EXPECT_TRUE(ClockWritten(2)) << unusedByte;
  }
  // An answer that is ready at once needs no pause.
  EXPECT_TRUE(clock.Waits().empty());
}

TEST_F(TimeServerTest, AFailedTestShowsItsCodeAndLeavesTheClock) {
  Open();
  struct Case {
    const char* what;
    std::function<void(SimFaults&)> fault;
    const char* code;
    size_t waits;
  };
  // Code 1 stands for a first answer that is refused or too short. Codes 2 and 3 come after one
  // wait: the first answer says the synchronisation is running, then the second is cut to 3 bytes,
  // or still says running.
  const Case cases[] = {
      {"refused", [](SimFaults& f) { f.codeAnswers = 1; }, "1", 0},
      {"short", [](SimFaults& f) { f.ethernet.timeServer.answerBytes = 5; }, "1", 0},
      {"second short",
       [](SimFaults& f) { f.ethernet.timeServer.runningAnswers = 1, f.ethernet.timeServer.answerBytes = 3; }, "2", 1},
      {"still running", [](SimFaults& f) { f.ethernet.timeServer.runningAnswers = 2; }, "3", 1},
  };
  const TDateTime clockBase = module->ClockBase;
  for (const Case& c : cases) {
    const size_t waitsBefore = clock.Waits().size();
    engine->ChangeFaults(kEthernet, [&](SimFaults& faults) {
      // Replaces all time-server knobs, so that a shortened or running answer does not carry over
      // into the next case.
      faults.ethernet.timeServer = {.secondsSince2000 = kServerTime};
      c.fault(faults);
    });
    Form().ButtonTestSNTP->click();
    ASSERT_FALSE(prompt.Messages().isEmpty()) << c.what;
    const qyl::ScriptedPrompt::Shown& shown = prompt.Messages().back();
    EXPECT_EQ(shown.icon, qyl::PromptIcon::Error) << c.what;
    EXPECT_EQ(shown.caption, Text(683)) << c.what;
    EXPECT_EQ(shown.text, module->Translator->GetComposedString(686, c.code)) << c.what;
    EXPECT_EQ(clock.Waits().size() - waitsBefore, c.waits) << c.what;
    if (c.waits) {
      // The pause is on the fake clock, so it is recorded without costing real time.
      EXPECT_EQ(clock.Waits().back(), 3000u);
    }
    // No failure may move the clock, whichever of the two answers it came from.
    EXPECT_EQ(module->ClockBase, clockBase) << c.what;
  }
  // A synchronisation that ends within the wait sets the clock.
  ServerGives([](qyl::sim::SimTimeServerKnobs& knobs) { knobs.runningAnswers = 1; });
  Form().ButtonTestSNTP->click();
  EXPECT_EQ(clock.Waits().back(), 3000u);
  EXPECT_EQ(ControllerClock(), QDateTime(QDate(2019, 10, 1), QTime(1, 0)));
}

TEST(TimeServerAnswerTest, ReadsWhatTheStatusAnnounces) {
  using qyl::programs::ReadTimeServerAnswer;
  // The status byte says what follows. In 0x05, bit 0 announces three bytes of seconds, low byte
  // first (0x000E10 = 3600), and bit 2 two bytes of day (0x1C2D = 7213). In 0x07, bit 1 adds one
  // byte between them, here 0x99, which is skipped.
  const uint8_t five[] = {0x05, 0x10, 0x0E, 0x00, 0x2D, 0x1C};
  const uint8_t seven[] = {0x07, 0x10, 0x0E, 0x00, 0x99, 0x2D, 0x1C};
  for (std::span<const uint8_t> answer : {std::span<const uint8_t>(five), std::span<const uint8_t>(seven)}) {
    const auto reading = ReadTimeServerAnswer(answer);
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->secondsOfDay, 3600);
    EXPECT_EQ(reading->day, 7213);
    EXPECT_FALSE(reading->running);
    // One byte less than the status announces makes the whole answer unreadable; no partial
    // reading is returned.
    EXPECT_FALSE(ReadTimeServerAnswer(answer.first(answer.size() - 1)));
  }
  // Low byte first this is 0x015180; the last second of a day is 86399.
  const uint8_t beyondTheDay[] = {0x01, 0x80, 0x51, 0x01};  // 86400 seconds
  EXPECT_FALSE(ReadTimeServerAnswer(beyondTheDay));
  // The running status is complete in itself, with neither time nor day behind it.
  const uint8_t running[] = {0x08};
  EXPECT_TRUE(ReadTimeServerAnswer(running)->running);
  EXPECT_FALSE(ReadTimeServerAnswer({}));
}

}  // namespace
