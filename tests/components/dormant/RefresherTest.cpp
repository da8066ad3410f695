// The refresher's poll, called directly under a fake clock (the worker sleeps an hour, so it
// never queues one itself): which clients are due, one read per key, and what each gets.
#include <gtest/gtest.h>

#include <memory>

#include "tests/components/dormant/DormantFixture.h"
#include "dormant/items/TDataRefresher.h"
#include "dormant/items/TQylNumber.h"
#include "clock/FakeClock.h"

namespace {

// Tests the poll's bookkeeping by calling it in the test's own thread and moving a fake clock by
// hand. Clients are added under a key, Poll() serves those that are due, and the recording
// controls keep the messages they get. The library's journal shows which reads were made for them,
// and its queued results make reads fail. Time stands still unless a test advances it, so two
// polls in a row show who is still due.
constexpr uint32_t kKey = 0x15;
constexpr int kHour = 3600000;

class Refresher : public ::testing::Test, public RecordingConnection {
 protected:
  void SetUp() override {
    library = Library();
    ASSERT_NE(library, nullptr);
    library->ReadValues = {7};
    refresher.SetSleepTime(kHour);
    refresher.SetConnection(&connection);
    refresher.SetEnabled(true);
  }
  // Counts the journal entries that begin with "Read"; connection checks are left out.
  int Reads() const {
    int reads = 0;
    for (const TRecordingSerLibrary::Call& call : library->Journal)
      reads += call.text.rfind("Read", 0) == 0 ? 1 : 0;
    return reads;
  }
  void Poll() { refresher.Thread()->PollRefreshes(); }

  qyl::FakeClock clock;
  TRecordingSerLibrary* library = nullptr;
  TDataRefresher refresher;
  RecordingControl a, b;
};

TEST_F(Refresher, AClientIsServedOnceItsIntervalHasPassedAtTheNextPoll) {
  ASSERT_EQ(refresher.AddRefresh(&a, 1000, kKey), 1);
  ASSERT_EQ(refresher.AddRefresh(&b, 10, kKey + 1), 1);
  for (int poll = 0; poll <= 51; ++poll) {  // every 20 ms for 1020 ms
    Poll();
    clock.Advance(20);
  }
  EXPECT_EQ(a.Messages.size(), 2u);  // at 0 and at 1020: 1000 is not yet past 1000
  // 20 ms between polls is past b's interval of 10, so it is served at each of the 52 polls.
  EXPECT_EQ(b.Messages.size(), 52u);
}

TEST_F(Refresher, DueClientsOfOneKeyShareOneRead) {
  refresher.AddRefresh(&a, 100, kKey, 2);
  refresher.AddRefresh(&b, 100, kKey, 2);
  Poll();
  // Both clients ask for element 2 of the same key, so the connection check and the read happen
  // once.
  EXPECT_EQ(library->Texts(), (std::vector<std::string>{"IsConnected", "ReadElement 15 2"}));
  ASSERT_EQ(a.Messages.size(), 1u);
  EXPECT_EQ(a.Messages, b.Messages);
  EXPECT_EQ(a.Messages[0].msg, WM_DATAAVAILABLE);
  // wParam carries the address of the values. It is read here after the poll has returned, so the
  // buffer must outlast the delivery.
  EXPECT_EQ(*reinterpret_cast<const int32_t*>(a.Messages[0].wParam), 7);
}

TEST_F(Refresher, ClientsDueAgainWhenAddedAgainOrReloadedAndNotWhenSuspended) {
  refresher.AddRefresh(&a, 1000, kKey);
  Poll();
  clock.Advance(20);
  Poll();
  EXPECT_EQ(a.Messages.size(), 1u);
  // The same client and key again update the existing entry instead of adding a second one.
  refresher.AddRefresh(&a, 5000, kKey);  // only the interval changes; due at once
  Poll();
  EXPECT_EQ(a.Messages.size(), 2u);
  ASSERT_EQ(refresher.Thread()->Elements().size(), 1u);
  EXPECT_EQ(refresher.Thread()->Elements()[0]->Clients.size(), 1u);

  refresher.SuspendRefresh(&a, kKey);
  // 6000 is past the interval of 5000, so only the suspension keeps the client from being served.
  clock.Advance(6000);
  Poll();
  EXPECT_EQ(a.Messages.size(), 2u);
  // Reloading delivers without a poll and reaches suspended clients too.
  refresher.ReloadAll();
  EXPECT_EQ(a.Messages.size(), 3u);
  refresher.ResumeRefresh(&a, kKey);
  clock.Advance(6000);
  Poll();
  EXPECT_EQ(a.Messages.size(), 4u);
}

TEST_F(Refresher, TheLastClientRemovedTakesItsKeyAlong) {
  refresher.AddRefresh(&a, 100, kKey);
  refresher.AddRefresh(&b, 100, kKey);
  refresher.RemoveRefresh(&a, kKey);
  EXPECT_EQ(refresher.Thread()->Elements().size(), 1u);
  refresher.RemoveRefresh(&b, kKey);
  EXPECT_TRUE(refresher.Thread()->Elements().empty());
  // An interval of 0 is refused, and the refusal must not leave an element without clients behind.
  EXPECT_EQ(refresher.AddRefresh(&a, 0, kKey), 0);
  EXPECT_TRUE(refresher.Thread()->Elements().empty());
  refresher.AddRefresh(&a, 100, kKey);
  Poll();
  EXPECT_EQ(a.Messages.size(), 1u);
}

TEST_F(Refresher, AFailedReadLeavesItsClientsDue) {
  refresher.AddRefresh(&a, 1000, kKey);
  refresher.AddRefresh(&b, 1000, kKey);
  // When the first client's read fails, the second makes its own attempt, hence two reads in one
  // poll.
  library->Results = {false, false};  // both clients try the read in the first pass
  Poll();
  EXPECT_TRUE(a.Messages.empty());
  EXPECT_EQ(Reads(), 2);
  // The clock has not moved: a failed read must not count as served, or both would now wait 1000
  // ms.
  Poll();
  EXPECT_EQ(a.Messages.size(), 1u);
  EXPECT_EQ(b.Messages.size(), 1u);
}

TEST_F(Refresher, NothingIsReadWhileDisabledUnloadedOrUnconnected) {
  refresher.AddRefresh(&a, 10, kKey);
  refresher.SetEnabled(false);
  EXPECT_FALSE(refresher.GetEnabled());
  Poll();
  refresher.SetEnabled(true);
  library->Connected = 0;
  Poll();
  // The journal covers both polls: while disabled, the refresher did not even ask for the
  // connection, and once unconnected it stopped after asking.
  EXPECT_EQ(library->Texts(), (std::vector<std::string>{"IsConnected"}));
  connection.UnloadDll();
  Poll();
  EXPECT_TRUE(a.Messages.empty());
  EXPECT_FALSE(connection.IsLoaded());  // the poll never loads the library
}

TEST_F(Refresher, AClientIsDueAtClockZero) {
  // At clock zero the time since a last service of 0 is also 0, which is not past 1000. A new
  // client must be due for another reason than elapsed time.
  qyl::FakeClock zero(QDateTime(), 0);
  refresher.AddRefresh(&a, 1000, kKey);
  Poll();
  EXPECT_EQ(a.Messages.size(), 1u);
}

TEST_F(Refresher, WideKeysGetRoomForTheirColumnsAndPacketsAreCheckedAgainstTheirRoom) {
  // The key itself carries the column count, here 100.
  const uint32_t wide = kKey | qyl::serkey::kArray | (100u << qyl::serkey::kColumnShift);
  library->ReadValues.assign(100, 3);
  refresher.AddRefresh(&a, 10, wide);
  refresher.AddRefresh(&b, 10, kKey | qyl::serkey::kArray);
  Poll();
  EXPECT_EQ(refresher.Thread()->Elements()[0]->BufferWords, 100);
  // Without a column count the buffer has 64 words; 100 columns need more and get exactly 100.
  EXPECT_EQ(refresher.Thread()->Elements()[1]->BufferWords, 64);

  // Starts over with one key and empty records, so the counts and indexes below begin at zero.
  refresher.RemoveAll();
  a.Messages.clear();
  library->Journal.clear();
  const uint32_t packet = kKey | qyl::serkey::kPacket;
  library->PacketBytes = {0x11, 0x22, 0x33};
  refresher.AddRefresh(&a, 10, packet);
  Poll();
  ASSERT_EQ(a.Messages.size(), 1u);
  const auto* delivered = reinterpret_cast<const int32_t*>(a.Messages[0].wParam);
  // A packet arrives as a length word followed by its bytes, so the third byte is found behind the
  // first word.
  EXPECT_EQ(delivered[0], 3);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(delivered + 1)[2], 0x33);
  EXPECT_EQ(library->Texts().back(), "ReadPacket 815 251");
  library->PacketLength = 252;  // more than there is room for
  // Past the interval of 10, so the client is due and only the oversized length can stop the
  // delivery.
  clock.Advance(20);
  Poll();
  EXPECT_EQ(a.Messages.size(), 1u);
}

TEST_F(Refresher, AnItemClientTakesThePolledValue) {
  TQylNumber item;
  item.SetDataLength(2);
  item.SetSigned(true);
  library->ReadValues = {-300};
  // The item's own id serves as the key, so length and sign are set before it is taken.
  refresher.AddRefresh(&item, 10, item.DataId());
  Poll();
  EXPECT_EQ(item.EcuValue(), -300);
}

TEST(RefresherSettings, TheFirstSleepIsAtLeast20AndLaterOnesAnyPositive) {
  TRefreshThread thread(5, tpLower);
  // The constructor raises 5 to 20, while the setter takes 5 as it is and ignores 0.
  EXPECT_EQ(thread.SleepTime(), 20);
  thread.SetSleepTime(5);
  EXPECT_EQ(thread.SleepTime(), 5);
  thread.SetSleepTime(0);
  EXPECT_EQ(thread.SleepTime(), 5);
  EXPECT_EQ(thread.Priority(), tpLower);
  TDataRefresher refresher;
  EXPECT_EQ(refresher.SleepTime(), 20);
  EXPECT_FALSE(refresher.GetEnabled());
  EXPECT_EQ(refresher.Priority(), tpNormal);
}

}  // namespace
