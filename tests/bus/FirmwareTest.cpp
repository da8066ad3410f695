// Firmware upgrade through a simulated boot loader.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "bus/FirmwareText.h"
#include "tests/bus/SimBus.h"

using qyl::sim::Bytes;

namespace {

constexpr uint8_t kDevice = 5;
const std::string kMarker(qyl::bus::kFirmwareTextMarker);

// One line of firmware text: the mark that selects the command, and the bytes written after it in
// hex.
struct Record {
  char mark;
  Bytes bytes;
};

// Makes records that differ in mark, length and content, so that a lost or swapped one shows up in
// a comparison. Lengths run from 8 to 12 bytes and the marks repeat every three records: record 6
// has mark ':', 8 + 1 = 9 bytes and starts with 6 * 31 = 186.
std::vector<Record> Records(int count) {
  std::vector<Record> records;
  for (int i = 0; i < count; ++i) {
    Bytes bytes;
    for (int j = 0; j < 8 + i % 5; ++j) bytes.push_back(static_cast<uint8_t>(i * 31 + j * 17));
    records.push_back({":>@"[i % 3], bytes});
  }
  return records;
}

// Writes the records as firmware text: the marker line, then one line per record with two
// lowercase hex digits per byte, each line ended by CR LF. hex holds two digits and the closing
// zero.
std::string Text(const std::vector<Record>& records) {
  std::string text = kMarker + "\r\n";
  char hex[3];
  for (const Record& record : records) {
    text += record.mark;
    for (uint8_t byte : record.bytes) {
      std::snprintf(hex, sizeof hex, "%02x", byte);
      text += hex;
    }
    text += "\r\n";
  }
  return text;
}

// The command each mark must arrive as at the boot loader. The last branch stands for '@', the
// only other mark that Records makes.
uint8_t SubCode(char mark) { return mark == ':' ? 0x22 : mark == '>' ? 0x20 : 0x21; }

// Collects the progress calls and can cancel at one of them. cancelAtCall counts from 1, so the
// default of -1 never matches. Report is static to fit a plain function pointer and gets its
// object back through the first argument; returning false asks for the cancel.
struct Progress {
  std::vector<std::pair<int32_t, int32_t>> calls;
  int cancelAtCall = -1;
  static bool Report(void* object, int32_t phase, int32_t value) {
    auto* self = static_cast<Progress*>(object);
    self->calls.emplace_back(phase, value);
    return static_cast<int>(self->calls.size()) != self->cancelAtCall;
  }
};

// A single device, which starts in its application or, on request, already in its boot loader.
qyl::sim::SimInstallation OneDevice(bool inBootLoader = false) {
  qyl::sim::SimInstallation installation;
  installation.master.silent = true;
  qyl::sim::SimDevice device = SimSlave(kDevice, 0x0505);
  device.startsInBootLoader = inBootLoader;
  installation.devices = {device};
  return installation;
}

struct TUpgradeFixture {
  explicit TUpgradeFixture(bool inBootLoader = false) : Sim(OneDevice(inBootLoader)) {
    // Every request here is answered and the tests count them: a simulator thread held up on a
    // loaded machine must not turn an answer into a retry.
    Sim.Bus.SetAnswerTimeout(5000);
    EXPECT_TRUE(Sim.ConnectSilent(kDevice, kDevice));
    Sim.Engine.ClearRequestLog();
  }
  int32_t Upgrade(const std::string& text, Progress* progress = nullptr) {
    // The true asks for the resync at the end, after which the device is known again in its
    // application. Without a progress object the callback is null as well.
    return Sim.Bus.UpgradeFirmwareFromStream(reinterpret_cast<const uint8_t*>(text.data()),
                                             static_cast<uint32_t>(text.size()), true,
                                             progress ? &Progress::Report : nullptr, progress);
  }
  size_t Commands(int subCode) const {
    // Both iterators must come from one copy of the log, not from two calls.
    const auto log = Sim.Engine.RequestLog();
    return static_cast<size_t>(std::count_if(log.begin(), log.end(), [&](const auto& r) { return r.subCode == subCode; }));
  }
  TSimBus Sim;
};

}  // namespace

TEST(Firmware, UpgradeSendsTheTextRecordByRecordWithProgress) {
  TUpgradeFixture f;
  const auto records = Records(7);
  Progress progress;
  ASSERT_EQ(f.Upgrade(Text(records), &progress), urOk);

  const auto received = f.Sim.Engine.FirmwareRecords(kDevice);
  ASSERT_EQ(received.size(), records.size());
  // One call of phase 0 comes before the records, then one call of phase 1 for each record.
  std::vector<std::pair<int32_t, int32_t>> expectedCalls{{0, 0}};
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(received[i].subCode, SubCode(records[i].mark));
    EXPECT_EQ(received[i].bytes, records[i].bytes);
    EXPECT_TRUE(received[i].accepted);
    // The value is the length of the record's own line without its line end, not a running total:
    // 8 bytes give 1 + 2 * 8 = 17.
    expectedCalls.emplace_back(1, static_cast<int32_t>(1 + 2 * records[i].bytes.size()));
  }
  EXPECT_EQ(progress.calls, expectedCalls);
  EXPECT_EQ(f.Commands(qyl::wire::kSysEnterBoot), 1u);
  EXPECT_EQ(f.Commands(qyl::wire::kSysBootEnd), 1u);
  EXPECT_FALSE(f.Sim.Bus.GetBootMode());
  EXPECT_FALSE(f.Sim.Engine.DeviceState(kDevice).inBootLoader);
  EXPECT_EQ(f.Sim.Bus.GetCurrentDevice()->Model, 257);  // found again in its application
}

TEST(Firmware, TheBootLoaderIsSpokenToAtTheBootSpeedAndEcho) {
  TUpgradeFixture f;
  f.Sim.Bus.SetBootBaudRate(19200);
  f.Sim.Bus.SetBootEcho(true);
  ASSERT_EQ(f.Upgrade(Text(Records(4))), urOk);
  const auto log = f.Sim.Engine.RequestLog();
  // Only requests ahead of the boot begin count here, because echo and speed have to be settled
  // before the boot loader is addressed.
  const auto begin = std::find_if(log.begin(), log.end(), [](const auto& r) { return r.subCode == qyl::wire::kSysBootBegin; });
  ASSERT_NE(begin, log.end());
  const auto before = [&](int subCode) {
    return std::any_of(log.begin(), begin, [&](const auto& r) { return r.subCode == subCode; });
  };
  EXPECT_TRUE(before(qyl::wire::kSysEchoMode));
  EXPECT_TRUE(before(qyl::wire::kSysChangeBaud));
  EXPECT_EQ(f.Sim.Engine.FirmwareRecords(kDevice).size(), 4u);
  EXPECT_FALSE(f.Sim.Bus.GetBootMode());
  EXPECT_EQ(f.Sim.Bus.GetBaudRate(), 9600u);
  EXPECT_EQ(f.Sim.Engine.LineBaud(), 9600u);  // the restarted application is back at its own speed
}

TEST(Firmware, CancelAtTheStartLeavesBootModeWithNothingSent) {
  TUpgradeFixture f;
  Progress progress;
  // The first call is the one of phase 0, so the cancel comes before a record has gone out.
  progress.cancelAtCall = 1;
  EXPECT_EQ(f.Upgrade(Text(Records(3)), &progress), urAborted);
  EXPECT_FALSE(f.Sim.Bus.GetBootMode());
  EXPECT_TRUE(f.Sim.Engine.FirmwareRecords(kDevice).empty());
}

TEST(Firmware, ARecordRefusedInTheLastAttemptCountsTheAcceptedOnes) {
  TUpgradeFixture f;
  f.Sim.Bus.SetRetries(1);
  f.Sim.Engine.ChangeFaults(kDevice, [](qyl::sim::SimFaults& faults) { faults.boot.refuseRecord = 13; });
  f.Sim.Clock.Sleeps.clear();
  // With one attempt there is no retry. Record 13 is refused, so 12 were accepted and the result
  // is urRecordFailed + 12; the remaining 7 records do not matter.
  EXPECT_EQ(f.Upgrade(Text(Records(20))), urRecordFailed + 12);
  EXPECT_FALSE(f.Sim.Bus.GetBootMode());
  // A sleep of 1000 ms is the pause before another attempt, so none may appear here.
  EXPECT_EQ(std::count(f.Sim.Clock.Sleeps.begin(), f.Sim.Clock.Sleeps.end(), 1000u), 0);  // no break
}

TEST(Firmware, AFailedRecordWithAttemptsLeftBreaksWaitsAndSendsEverythingAgain) {
  TUpgradeFixture f;
  f.Sim.Engine.ChangeFaults(kDevice, [](qyl::sim::SimFaults& faults) { faults.boot.refuseRecord = 5; });
  f.Sim.Clock.Sleeps.clear();
  const auto records = Records(9);
  ASSERT_EQ(f.Upgrade(Text(records)), urOk);
  const auto received = f.Sim.Engine.FirmwareRecords(kDevice);
  // The first attempt leaves 4 accepted records and the refused fifth, the second sends all 9 from
  // the start: 5 + 9 = 14. Index 4 is therefore the refused one and index 5 the first of attempt
  // 2.
  ASSERT_EQ(received.size(), 5 + records.size());
  EXPECT_FALSE(received[4].accepted);
  EXPECT_EQ(received[5].attempt, 2);
  EXPECT_EQ(received.back().bytes, records.back().bytes);
  const auto& sleeps = f.Sim.Clock.Sleeps;
  const auto pause = std::find(sleeps.begin(), sleeps.end(), 1000u);
  ASSERT_NE(pause, sleeps.end());
  EXPECT_EQ(*(pause - 1), 100u);  // the line break comes first
  // The new attempt opens with its own boot begin and does not carry on at the failed record.
  EXPECT_EQ(f.Commands(qyl::wire::kSysBootBegin), 2u);
}

TEST(Firmware, ADeviceInItsBootLoaderIsNotSentThereAgain) {
  TUpgradeFixture f(true);
  // Model 0 marks a device found in its boot loader; in its application this one reports 257.
  ASSERT_EQ(f.Sim.Bus.GetCurrentDevice()->Model, 0);
  EXPECT_EQ(f.Upgrade(Text(Records(3))), urOk);
  EXPECT_EQ(f.Commands(qyl::wire::kSysEnterBoot), 0u);
  EXPECT_EQ(f.Sim.Engine.FirmwareRecords(kDevice).size(), 3u);
}

// A retry after a failed record finds the device at the boot speed it still listens at; the
// simulated line loses what the PC sends at another speed.
TEST(Firmware, ARetryAtABootSpeedOfItsOwnTalksToTheBootLoaderAtThatSpeed) {
  TUpgradeFixture f;
  // Must differ from the 9600 used otherwise, or the retry would reach the device even at the
  // wrong speed.
  f.Sim.Bus.SetBootBaudRate(19200);
  f.Sim.Engine.ChangeFaults(kDevice, [](qyl::sim::SimFaults& faults) { faults.boot.refuseRecord = 2; });
  const auto records = Records(4);
  ASSERT_EQ(f.Upgrade(Text(records)), urOk);
  EXPECT_EQ(f.Commands(qyl::wire::kSysBootBegin), 2u);
  // Two records of the first attempt, the second of them refused, and then the full four: 6 in
  // total.
  EXPECT_EQ(f.Sim.Engine.FirmwareRecords(kDevice).size(), 2 + records.size());
  EXPECT_EQ(f.Commands(qyl::wire::kSysChangeBaud), 1u);  // the speed changed once, for both attempts
  EXPECT_EQ(f.Sim.Bus.GetBaudRate(), 9600u);
  EXPECT_FALSE(f.Sim.Bus.GetBootMode());
}

// The marker is recognised in any letter case, whether the text comes in memory, as a stream or
// from a file.
TEST(Firmware, AMarkerInAnyLetterCaseIsRecognisedFromEverySource) {
  TUpgradeFixture f;
  // Two of the sources end without a resync: the next upgrade's first request meets a device that
  // restarted and goes unanswered, then the device is recovered. A short wait for that one.
  f.Sim.Bus.SetAnswerTimeout(250);
  // One file per process: other test programs may run this case at the same time.
  const std::string path =
      ::testing::TempDir() + "firmware-" + std::to_string(::getpid()) + ".txt";
  const std::string text = Text(Records(2));
  std::string lower = text;
  for (size_t i = 0; i < kMarker.size(); ++i)
    lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[i])));
  std::string mixed = text;
  // Even positions take the lowercase character and odd ones keep the original. Only the marker
  // changes; the records stay as they were.
  for (size_t i = 0; i < kMarker.size(); i += 2) mixed[i] = lower[i];
  for (const std::string& marked : {lower, mixed}) {
    SCOPED_TRACE(marked.substr(0, 8));
    // The stream is a temporary, so the file is closed and complete before the upgrade reads it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << marked;
    // UpgradeFirmware takes the text itself or a file path through the same argument, while the
    // stream call gets the text with its size.
    const std::pair<const char*, std::function<int32_t()>> sources[] = {
        {"memory", [&] { return f.Sim.Bus.UpgradeFirmware(marked.c_str(), false, nullptr, nullptr); }},
        {"stream", [&] { return f.Upgrade(marked); }},
        {"file", [&] { return f.Sim.Bus.UpgradeFirmware(path.c_str(), false, nullptr, nullptr); }},
    };
    for (const auto& [source, upgrade] : sources) {
      SCOPED_TRACE(source);
      // Cleared for each source, so that the single boot end counted below belongs to this
      // upgrade.
      f.Sim.Engine.ClearRequestLog();
      EXPECT_EQ(upgrade(), urOk);
      EXPECT_EQ(f.Commands(qyl::wire::kSysBootEnd), 1u);
    }
  }
  std::remove(path.c_str());
}

// A line holds up to 255 characters, line end aside: a record of 127 bytes, or a line skipped.
TEST(Firmware, LinesOf255CharactersAreTakenAndLongerOnesRefused) {
  TUpgradeFixture f;
  // The mark and 254 digits make 255 characters, which is 127 bytes of 0xAA.
  const std::string longest = ":" + std::string(254, 'a');
  struct Case {
    const char* name;
    std::string lines;
    int32_t result;
    size_t records;
  };
  const Case cases[] = {
      {"a record of 255 characters", longest + "\r\n", urOk, 1},
      {"the same ending the text", longest, urOk, 1},
      {"a comment of 255 characters before a record", "#" + std::string(254, 'x') + "\n:00\n", urOk, 1},
      {"a record of 256 characters", longest + "a\r\n", urBadMarker, 0},
      {"a comment of 256 characters", "#" + std::string(255, 'x') + "\n:00\n", urBadMarker, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one device whose record list keeps growing, so each case is judged by the
    // difference.
    const size_t before = f.Sim.Engine.FirmwareRecords(kDevice).size();
    EXPECT_EQ(f.Upgrade(kMarker + "\r\n" + c.lines), c.result);
    const auto received = f.Sim.Engine.FirmwareRecords(kDevice);
    ASSERT_EQ(received.size() - before, c.records);
    // Leaves out the comment case, whose one record is the single byte 00.
    if (c.lines[0] == ':' && c.records == 1) {
      EXPECT_EQ(received.back().bytes, Bytes(127, 0xAA));
    }
  }
}

TEST(Firmware, BadTextsAreRefusedBeforeAnythingIsSent) {
  TUpgradeFixture f;
  // Valid records placed ahead of a bad line. If sending began before the whole text was checked,
  // they would show up in the request log.
  const std::string good = Text(Records(2));
  struct Case {
    const char* name;
    std::string text;
    int32_t result;
  };
  const Case cases[] = {
      {"other marker", ">454E435259505445445F4543555F46494C4520562E30322E3031\r\n:00\r\n", urBadMarker},
      {"no record", kMarker + "\r\n; comment\r\n", urBadMarker},
      {"odd digit count", good + ":123\r\n", urBadMarker},
      {"not a hex digit", good + ">12G4\r\n", urBadMarker},
      {"record longer than a frame", good + ":" + std::string(2 * 249, '0') + "\r\n", urBadMarker},
      {"line of 256 characters", good + "#" + std::string(255, 'x') + "\n", urBadMarker},
      {"no such file", "/no/such/firmware.txt", urSourceNotOpened},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(f.Sim.Bus.UpgradeFirmware(c.text.c_str(), true, nullptr, nullptr), c.result);
    // The log is not cleared between cases, so it has to stay empty through the whole table and
    // the calls after it.
    EXPECT_TRUE(f.Sim.Engine.RequestLog().empty());
  }
  // A null source counts as one that cannot be opened, in memory and as a stream alike.
  EXPECT_EQ(f.Sim.Bus.UpgradeFirmware(nullptr, true, nullptr, nullptr), urSourceNotOpened);
  EXPECT_EQ(f.Sim.Bus.UpgradeFirmwareFromStream(nullptr, 0, true, nullptr, nullptr), urSourceNotOpened);
  EXPECT_EQ(f.Upgrade("/etc/hostname"), urBadMarker);  // a stream never names a file
  EXPECT_TRUE(f.Sim.Engine.RequestLog().empty());
}
