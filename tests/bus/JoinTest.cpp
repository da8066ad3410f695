// Joining the bus: through the main unit's grant with its device list, or alone on a silent line;
// leaving it again, and the port search that connects.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <set>

#include "tests/bus/SimBus.h"

using qyl::sim::Bytes;
using qyl::sim::SimRequest;

namespace {

constexpr uint8_t kMain = 1;
constexpr uint16_t kMainSerial = 0x0101;

// Four devices in ascending address order, the main unit included. The page size of two is what
// makes the list tests meaningful: the three slaves don't fit one page, so a join has to ask
// twice. The main unit's model 256 keeps its record distinguishable from a slave's.
qyl::sim::SimInstallation MainUnitWithThreeSlaves() {
  qyl::sim::SimInstallation installation;
  qyl::sim::SimDevice main = SimSlave(kMain, kMainSerial);
  main.mainUnit = true;
  main.model = 256;
  installation.devices = {main, SimSlave(3, 0x0303), SimSlave(4, 0x0404), SimSlave(5, 0x0505)};
  installation.master.listPageSize = 2;
  return installation;
}

// Filters the engine's request log by addressed device and sub-code, keeping the order in which
// the requests were logged. The matches are copied, so a result stays usable while later traffic
// extends the log.
std::vector<SimRequest> SystemCommands(const qyl::sim::SimEngine& engine, uint8_t device, int subCode) {
  std::vector<SimRequest> found;
  for (const SimRequest& r : engine.RequestLog()) {
    if (r.device == device && r.subCode == subCode) found.push_back(r);
  }
  return found;
}

}  // namespace

TEST(Join, ThroughTheMasterWithItsListInPagesAndHandsTheBusBack) {
  qyl::sim::SimInstallation installation = MainUnitWithThreeSlaves();
  TSimBus sim(installation);
  // Slave 4 refuses the identify and the session of the final pass: it stays listed, closed.
  sim.Engine.ChangeFaults(4, [](qyl::sim::SimFaults& f) {
    f.codeAnswers = 2;
    f.answerCode = 34;
  });
  sim.Bus.SetConnectionTimeout(3000);
  ASSERT_TRUE(sim.Bus.ConnectToBus());
  EXPECT_TRUE(sim.Bus.GetBusConnected());
  EXPECT_TRUE(sim.Engine.MasterState().granted);  // the acknowledgement of the grant got through

  // The count includes the main unit itself: one master plus three slaves.
  ASSERT_EQ(sim.Bus.GetDeviceCount(), 4);
  const TDeviceProperties* master = sim.Bus.GetMasterDevice();
  ASSERT_NE(master, nullptr);
  EXPECT_EQ(master->Address, kMain);
  EXPECT_EQ(master->SerialCode, kMainSerial);
  const uint8_t addresses[] = {kMain, 3, 4, 5};
  // Runs parallel to the addresses above. The 0 at index 2 belongs to device 4, whose two refusals
  // use up the identify and the session request.
  const uint8_t sessions[] = {1, 1, 0, 1};
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(sim.Bus.SetCurrentDeviceIndex(i));
    EXPECT_EQ(sim.Bus.GetCurrentDevice()->Address, addresses[i]);
    EXPECT_EQ(sim.Bus.GetCurrentDevice()->SessionOpen, sessions[i]) << i;
  }
  EXPECT_EQ(SystemCommands(sim.Engine, kMain, qyl::wire::kSysDeviceList).size(), 2u);  // pages of two
  // The loop left index 3 selected, so this is device 5. Its model 257 shows that the record was
  // filled from the slave and not from the main unit, which has 256.
  EXPECT_EQ(sim.Bus.GetCurrentDevice()->Model, 257);

  const TDeviceProperties* record = sim.Bus.GetCurrentDevice();
  EXPECT_TRUE(sim.Bus.SetCurrentDevice(const_cast<TDeviceProperties*>(record)));
  EXPECT_EQ(sim.Bus.GetCurrentDevice(), record);  // records stay where they are

  // The log is read after the disconnect because handing back the bus is itself a request to the
  // main unit. Exactly one is expected.
  sim.Bus.DisconnectFromBus();
  const auto handBack = SystemCommands(sim.Engine, kMain, qyl::wire::kSysBusGrant);
  ASSERT_EQ(handBack.size(), 1u);
  const uint16_t guestSerial = installation.master.guestSerialCode;
  // The guest names itself by address and serial code, low byte first: a serial code of 0x1234
  // would go out as 0x34, 0x12.
  EXPECT_EQ(handBack[0].payload, (Bytes{0, 12, installation.master.guestAddress, static_cast<uint8_t>(guestSerial & 0xFF),
                                        static_cast<uint8_t>(guestSerial >> 8)}));
  EXPECT_FALSE(sim.Bus.IsPortOpen());
  EXPECT_EQ(sim.Bus.GetDeviceCount(), 0);
}

TEST(Join, WithEchoOnTheGuestEchoesTheMastersFramesToIt) {
  qyl::sim::SimInstallation installation = MainUnitWithThreeSlaves();
  // Echo has to be switched on at both ends: here the simulated master is told to expect it, and
  // SetEcho below makes the bus object produce it.
  installation.master.expectGuestEcho = true;
  TSimBus sim(installation);
  sim.Bus.SetEcho(true);
  sim.Bus.SetConnectionTimeout(3000);
  ASSERT_TRUE(sim.Bus.ConnectToBus());
  EXPECT_EQ(sim.Bus.GetDeviceCount(), 4);
}

TEST(Join, AStoreThatAsksForARejoinReconnectsThroughTheMaster) {
  qyl::sim::SimInstallation installation = MainUnitWithThreeSlaves();
  installation.master.rejoinAfterStore = true;
  TSimBus sim(installation);
  sim.Bus.SetConnectionTimeout(3000);
  ASSERT_TRUE(sim.Bus.ConnectToBus());
  TDeviceProperties* slave = nullptr;
  ASSERT_TRUE(sim.Bus.SetCurrentDeviceAddress(3));
  // This pointer is taken before the rejoin and dereferenced after it, which is valid only because
  // the rejoin keeps the list's records in place.
  slave = sim.Bus.GetCurrentDevice();
  // The store goes to the current device, so the main unit must be selected again after the slave
  // was looked up.
  ASSERT_TRUE(sim.Bus.SetCurrentDeviceAddress(kMain));
  // Joining may already have counted broadcasts, so the check after the store compares with this
  // snapshot and not with zero.
  const uint32_t broadcasts = sim.Engine.MasterState().broadcasts;
  EXPECT_TRUE(sim.Bus.StoreChanges());
  const qyl::sim::SimMasterState master = sim.Engine.MasterState();
  EXPECT_GT(master.broadcasts, broadcasts);  // the main unit mastered again...
  EXPECT_TRUE(master.granted);               // ...and granted the bus a second time
  EXPECT_EQ(master.grants, 2u);
  EXPECT_EQ(sim.Bus.GetDeviceCount(), 4);  // the list is kept, its records where they were
  EXPECT_EQ(sim.Bus.GetCurrentDevice(), sim.Bus.GetMasterDevice());
  EXPECT_EQ(slave->SessionOpen, 1);
  ASSERT_TRUE(sim.Bus.SetCurrentDevice(slave));
  EXPECT_TRUE(sim.Bus.CheckCurrentDevice());
}

TEST(Join, AMasterThatNeverGrantsOrAListThatNeverGrowsEndsTheConnection) {
  {
    qyl::sim::SimInstallation installation = MainUnitWithThreeSlaves();
    installation.master.neverGrants = true;
    TSimBus sim(installation);
    // The grant never comes, so this timeout is waited out; a short one keeps the test quick.
    sim.Bus.SetConnectionTimeout(400);
    EXPECT_FALSE(sim.Bus.ConnectToBus());
    EXPECT_NE(sim.Bus.GetLastError(), beNone);
    EXPECT_FALSE(sim.Bus.IsPortOpen());
  }
  {
    qyl::sim::SimInstallation installation = MainUnitWithThreeSlaves();
    installation.master.listWithoutEntries = true;
    TSimBus sim(installation);
    sim.Bus.SetConnectionTimeout(3000);
    EXPECT_FALSE(sim.Bus.ConnectToBus());
    EXPECT_EQ(sim.Bus.GetLastError(), beAnswerIncomplete);
    // One request proves that an empty page ends the listing. Asking again from the same position
    // would bring no progress and could repeat without end.
    EXPECT_EQ(SystemCommands(sim.Engine, kMain, qyl::wire::kSysDeviceList).size(), 1u);
    EXPECT_EQ(SystemCommands(sim.Engine, kMain, qyl::wire::kSysBusGrant).size(), 1u);  // handed back
  }
}

// The master's list may hold entries above the device addresses, or one address twice: such an
// entry is received but never stored, and the next page is asked for from the entries received.
TEST(Join, EveryDeviceOfTheMastersListIsStoredOnce) {
  using Entries = std::vector<std::array<uint8_t, 3>>;
  // An entry is the address followed by the two bytes of the serial code, so s3 stands for device
  // 3 with 0x0303. Address 245 lies above the highest device address, 238.
  const std::array<uint8_t, 3> s3{3, 3, 3}, s4{4, 4, 4}, s5{5, 5, 5}, high{245, 0x45, 0x02};
  struct Case {
    const char* name;
    Entries entries;
    // Entries received divided by the page size of two, rounded up: five entries take three pages,
    // even though two of them are dropped. Counting stored entries instead would make the pages
    // overlap, since after {s3, high} just one is stored but two were received.
    size_t pages;
  };
  const Case cases[] = {
      {"above 238 between valid ones", {s3, high, s4, s5}, 2},
      {"above 238 first and last", {high, s3, s4, s5, high}, 3},
      {"a device listed twice", {s3, s4, s4, s5}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qyl::sim::SimInstallation installation = MainUnitWithThreeSlaves();
    installation.master.listEntries = c.entries;
    TSimBus sim(installation);
    sim.Bus.SetConnectionTimeout(3000);
    ASSERT_TRUE(sim.Bus.ConnectToBus());
    std::vector<int> addresses;
    for (int i = 0; i < sim.Bus.GetDeviceCount(); ++i) {
      ASSERT_TRUE(sim.Bus.SetCurrentDeviceIndex(i));
      addresses.push_back(sim.Bus.GetCurrentDevice()->Address);
    }
    // The main unit comes first although no entry names it; the slaves follow in list order.
    EXPECT_EQ(addresses, (std::vector<int>{kMain, 3, 4, 5}));
    EXPECT_EQ(SystemCommands(sim.Engine, kMain, qyl::wire::kSysDeviceList).size(), c.pages);
  }
}

// A device at every address but three: the polls of the silent ones are the only ones waited
// out, so their timeout can be generous and an answer is never taken for the next address's.
TEST(Join, ASilentLineIsTakenAndTheWholeAddressRangePolled) {
  const std::set<int> silent{1, 100, 237};
  qyl::sim::SimInstallation installation;
  installation.master.silent = true;
  for (int address = 0; address <= qyl::wire::kMaxDeviceAddress; ++address) {
    if (silent.count(address) != 0) continue;
    // The serial code is derived from the address, so a record filled from a neighbour's answer
    // shows up: address 238 must report 0x10EE.
    qyl::sim::SimDevice device = SimSlave(static_cast<uint8_t>(address), static_cast<uint16_t>(0x1000 + address));
    // Addresses 0, 7 and 238 each differ from the rest in some property, and the expected table
    // below reads back just these three. They cover both ends of the range and one address inside
    // it.
    device.echo = address == 0;
    device.bigEndian = address == 0;
    device.wideIndex = address == 7;
    device.reportsEcho = address != 238;
    device.items.push_back(SimScalar(0x21, {1, 2}));
    installation.devices.push_back(device);
  }
  TSimBus sim(installation);
  sim.Bus.SetEnumerationTimeout(500);
  ASSERT_TRUE(sim.ConnectSilent(0, qyl::wire::kMaxDeviceAddress));
  EXPECT_EQ(sim.Bus.GetMasterDevice(), nullptr);
  // With addresses 0 to 238 and three of them silent, 236 devices must be found.
  ASSERT_EQ(sim.Bus.GetDeviceCount(), static_cast<int32_t>(installation.devices.size()));

  struct Expected {
    uint8_t address;
    uint16_t serial;
    uint8_t bigEndian, wideIndex;
    uint32_t echoMode;
  };
  const Expected expected[] = {{0, 0x1000, 1, 0, emEchoes}, {7, 0x1007, 0, 1, emNoEcho}, {238, 0x10EE, 0, 0, emNotReported}};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(sim.Bus.SetCurrentDeviceAddress(expected[i].address));
    const TDeviceProperties& device = *sim.Bus.GetCurrentDevice();
    EXPECT_EQ(device.Address, expected[i].address);
    EXPECT_EQ(device.SerialCode, expected[i].serial);
    EXPECT_EQ(device.BigEndian, expected[i].bigEndian);
    EXPECT_EQ(device.WideIndex, expected[i].wideIndex);
    EXPECT_EQ(device.EchoMode, expected[i].echoMode);
    EXPECT_EQ(device.SessionOpen, 1);
    uint8_t value[2];
    EXPECT_EQ(sim.Bus.GetData(0x21, value, sizeof value, -1), 2) << i;
  }
  // Clearing the log first means that any request found afterwards was sent by the disconnect.
  sim.Engine.ClearRequestLog();
  sim.Bus.DisconnectFromBus();
  EXPECT_TRUE(sim.Engine.RequestLog().empty());  // nobody to hand the bus back to
}

TEST(Join, EnumerateAndDeleteSingleDevices) {
  qyl::sim::SimInstallation installation;
  installation.master.silent = true;
  installation.devices = {SimSlave(9, 0x0909)};
  TSimBus sim(installation);
  sim.Bus.SetConnectionTimeout(0);
  EXPECT_FALSE(sim.Bus.EnumerateDevice(239));
  EXPECT_EQ(sim.Bus.GetLastError(), beParameterOutOfRange);
  // Address 8 is within range but has no device, unlike 239 above, which is refused as a
  // parameter.
  EXPECT_FALSE(sim.Bus.EnumerateDevice(8));
  ASSERT_TRUE(sim.Bus.EnumerateDevice(9));
  EXPECT_EQ(sim.Bus.GetDeviceCount(), 1);
  // A successful enumeration also makes the new device current, so no selection is needed before
  // its record is read or deleted.
  EXPECT_EQ(sim.Bus.GetCurrentDevice()->SerialCode, 0x0909);
  EXPECT_TRUE(sim.Bus.ResyncCurrentDevice());
  EXPECT_TRUE(sim.Bus.DeleteCurrentDevice());
  EXPECT_EQ(sim.Bus.GetDeviceCount(), 0);
  EXPECT_FALSE(sim.Bus.DeleteCurrentDevice());
  EXPECT_EQ(sim.Bus.GetLastError(), beNoCurrentDevice);
}

TEST(Join, PortSearchConnectsOnTheFirstLiveBusOrKeepsThePortSettings) {
  qyl::sim::SimInstallation empty;
  empty.master.silent = true;
  qyl::sim::SimInstallation one = empty;
  one.devices = {SimSlave(0, 0x0A0A)};
  // The engines are declared before the pseudo-terminals that refer to them, so they are destroyed
  // after them.
  qyl::sim::SimEngine emptyEngine(empty), liveEngine(one);
  qyl::sim::SimPty emptyPty(emptyEngine), livePty(liveEngine);

  TFastClock clock;
  TTestBus bus;
  bus.SetClock(clock);
  bus.SetConnectionTimeout(0);
  // Limits the polling to address 0, where the live bus has its one device, so an empty port is
  // given up quickly.
  bus.SetMaxSlaveAddress(0);
  bus.SetEnumerationTimeout(200);
  bus.SetAnswerTimeout(250);
  bus.SetPortName("/dev/kept");

  // The same silent port is listed twice, so the search has to go through more than one entry
  // before it fails.
  const std::string emptyOnly = emptyPty.SlavePath() + ":" + emptyPty.SlavePath();
  ASSERT_EQ(setenv("QYLMSBUS_PORTS", emptyOnly.c_str(), 1), 0);
  EXPECT_FALSE(bus.FindPortAndConnect());
  char name[32];
  // A failed search must put back both the explicit name and the port number, although it tried
  // other ports in between.
  ASSERT_TRUE(bus.GetPortName(name, sizeof name));
  EXPECT_STREQ(name, "/dev/kept");
  EXPECT_EQ(bus.GetPort(), 1u);

  const std::string both = emptyPty.SlavePath() + ":" + livePty.SlavePath();
  ASSERT_EQ(setenv("QYLMSBUS_PORTS", both.c_str(), 1), 0);
  EXPECT_TRUE(bus.FindPortAndConnect());
  // Port numbers count the list's entries from 1, so the live line in second place is port 2.
  EXPECT_EQ(bus.GetPort(), 2u);
  EXPECT_EQ(bus.GetDeviceCount(), 1);
  // The first search left the bus connected, and a new one is refused until the port is closed.
  EXPECT_FALSE(bus.FindPortAndConnect());
  EXPECT_EQ(bus.GetLastError(), beNotAllowedWhileOpen);
  bus.DisconnectFromBus();
  // The environment belongs to the whole process, so the list is removed before another test can
  // pick up these pseudo-terminals.
  unsetenv("QYLMSBUS_PORTS");
}
