// Packets: their registration with the refresher follows Active, the refresher, the interval
// and the key; their value is cut out of the packet's bytes, from their own read or a poll.
#include <gtest/gtest.h>

#include "tests/components/dormant/DormantFixture.h"
#include "dormant/items/TQylPacketData.h"
#include "clock/FakeClock.h"

namespace {

// Checks a packet item in two roles: as a client of the refresher, and as a reader that cuts a
// number out of a block of bytes. Registrations() looks into the refresher's elements to see under
// which key the packet stands and whether it is active. The recording library supplies the bytes
// and logs the calls. The refresher's worker sleeps for an hour, so polls happen when a test calls
// for them.
constexpr int kHour = 3600000;

class Packets : public ::testing::Test, public RecordingConnection {
 protected:
  void SetUp() override {
    library = Library();
    ASSERT_NE(library, nullptr);
    refresher->SetSleepTime(kHour);
    refresher->SetConnection(&connection);
    refresher->SetEnabled(true);
    packet.SetSerialCode(0x21);
  }
  // Searches the elements of all keys, so a registration left behind under an old key would show
  // up as well.
  std::vector<std::pair<uint32_t, bool>> Registrations() const {
    std::vector<std::pair<uint32_t, bool>> found;
    for (const auto& element : refresher->Thread()->Elements())
      for (const RefreshClient& client : element->Clients)
        if (client.Client == &packet) found.emplace_back(element->Key, client.Active);
    return found;
  }

  qyl::FakeClock clock;
  TRecordingSerLibrary* library = nullptr;
  // Held by pointer so that a test can destroy it while the packet lives on.
  std::unique_ptr<TDataRefresher> refresher = std::make_unique<TDataRefresher>();
  TQylPacketData packet;
};

TEST_F(Packets, RegistrationFollowsActiveRefresherAndKey) {
  EXPECT_TRUE(packet.ReadOnly);
  // The packet bit 0x800 joined with the code 0x21.
  EXPECT_EQ(packet.DataId(), 0x821u);
  packet.SetActive(true);
  EXPECT_TRUE(Registrations().empty());  // no refresher yet
  packet.SetDataRefresher(refresher.get());
  EXPECT_EQ(Registrations(), (std::vector<std::pair<uint32_t, bool>>{{0x821, true}}));
  packet.SetActive(false);
  packet.SetSerialCode(0x22);
  // Switching Active off suspends the registration without removing it, and a new code moves it to
  // the new key.
  EXPECT_EQ(Registrations(), (std::vector<std::pair<uint32_t, bool>>{{0x822, false}}));
  // The qualified name calls the base version, which changes the code but not the registration.
  packet.TQylSerialData::SetSerialCode(0x23);  // the property: the registration stays
  EXPECT_EQ(Registrations(), (std::vector<std::pair<uint32_t, bool>>{{0x822, false}}));
  // Brings code and registration back together before the refresher is taken away.
  packet.SetSerialCode(0x22);
  packet.SetDataRefresher(nullptr);
  EXPECT_TRUE(Registrations().empty());
}

TEST_F(Packets, AnIntervalChangeMakesThePacketDueAtOnceAndAGoneRefresherIsForgotten) {
  packet.SetDataRefresher(refresher.get());
  packet.SetActive(true);
  packet.SetTimeInterval(10);
  // An interval of 10 is not taken over: the packet stands at 1000.
  EXPECT_EQ(packet.TimeInterval(), 1000);
  packet.SetTimeInterval(5000);
  EXPECT_EQ(refresher->Thread()->Elements()[0]->Clients[0].Interval, 5000);
  refresher.reset();
  // The refresher's end must reach the packet, or it would keep a dangling pointer.
  EXPECT_EQ(packet.DataRefresher(), nullptr);
  EXPECT_FALSE(packet.Active());
  EXPECT_FALSE(packet.Registered());
}

TEST_F(Packets, TheValueIsCutFromItsOwnReadOrFromAPoll) {
  packet.SetDataRefresher(refresher.get());
  packet.SetDataLength(2);
  packet.SetSigned(true);
  packet.SetOffset(2);
  library->PacketBytes = {1, 2, 0xFE, 0xFF, 5};
  ASSERT_TRUE(packet.Refresh());
  // Bytes 2 and 3 are FE and FF, low byte first: FFFE, which is -2 signed.
  EXPECT_EQ(packet.GetInt(), -2);
  EXPECT_EQ(library->Texts(), (std::vector<std::string>{"IsConnected", "ReadPacket E21 251", "GetLastError"}));

  packet.SetActive(true);
  library->PacketBytes = {1, 2, 0x10, 0x00};
  refresher->Thread()->PollRefreshes();
  EXPECT_EQ(packet.GetInt(), 16);
  library->PacketBytes = {1, 2, 0x20};  // lacks the value's second byte
  // Serves the packet at once, though the clock has not moved since the poll and it would not be
  // due.
  refresher->ReloadAll();
  EXPECT_EQ(packet.GetInt(), 16);
  // One byte more than the 251 the read has room for.
  library->PacketLength = 252;
  EXPECT_FALSE(packet.Refresh());
}

TEST_F(Packets, AnOffsetPastThePacketsRoomIsRefused) {
  packet.SetOffset(250);
  // With one byte of data, 250 is the last offset inside a room of 251.
  EXPECT_EQ(packet.Offset(), 250);
  packet.SetDataLength(2);
  packet.SetOffset(250);
  EXPECT_EQ(packet.Offset(), 250);  // kept, and never read past the bytes delivered
  packet.SetOffset(251);
  packet.SetOffset(-1);
  EXPECT_EQ(packet.Offset(), 250);
  // Two bytes from 249 end exactly at the last byte, 250.
  packet.SetOffset(249);
  EXPECT_EQ(packet.Offset(), 249);
  packet.InitData(300);
  EXPECT_EQ(packet.EcuValue(), 300);
  // The packet is read-only, so writing and resetting are turned down.
  EXPECT_FALSE(packet.Download());
  EXPECT_FALSE(packet.ResetDefault(true));
}

}  // namespace
