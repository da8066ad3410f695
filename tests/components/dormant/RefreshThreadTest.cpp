// The refresh thread for real (also run under ThreadSanitizer): its polls reach the main thread
// by queued calls, so the tests wait by processing events until a delivery has arrived, with a
// generous deadline; none of them waits for time to pass.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <functional>
#include <memory>
#include <thread>

#include "tests/components/dormant/DormantFixture.h"
#include "dormant/items/TDataRefresher.h"

namespace {

constexpr uint32_t kKey = 0x15;
constexpr int kDeadlineMs = 30000;
constexpr int kHourMs = 3600000;

bool ProcessEventsUntil(const std::function<bool()>& condition) {
  QDeadlineTimer deadline(kDeadlineMs);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  return true;
}

class RefreshThread : public ::testing::Test, public RecordingConnection {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "dormant_thread_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  }
  void SetUp() override {
    library = Library();
    ASSERT_NE(library, nullptr);
    library->ReadValues = {7};
    refresher = std::make_unique<TDataRefresher>();
    refresher->SetConnection(&connection);
    refresher->SetSleepTime(1);
    refresher->AddRefresh(&control, 1, kKey);
    pacer.SetConnection(&connection);
    pacer.SetSleepTime(1);
    pacer.AddRefresh(&paced, 1, kKey + 1);
  }
  // Lets the pacing refresher deliver a few times: the queued calls of the refresher under test
  // have had every chance to run meanwhile.
  void LetOthersRun() {
    const size_t target = paced.Messages.size() + 3;
    pacer.SetEnabled(true);
    ASSERT_TRUE(ProcessEventsUntil([&] { return paced.Messages.size() >= target; }));
    pacer.SetEnabled(false);
  }

  TRecordingSerLibrary* library = nullptr;
  RecordingControl control, paced;
  std::unique_ptr<TDataRefresher> refresher;
  TDataRefresher pacer;
};

TEST_F(RefreshThread, PollsOnlyWhileEnabled) {
  LetOthersRun();
  EXPECT_TRUE(control.Messages.empty());
  refresher->SetEnabled(true);
  EXPECT_TRUE(refresher->GetEnabled());
  ASSERT_TRUE(ProcessEventsUntil([&] { return control.Messages.size() >= 3; }));
  refresher->SetEnabled(false);
  const size_t delivered = control.Messages.size();
  LetOthersRun();
  EXPECT_EQ(control.Messages.size(), delivered);
}

TEST_F(RefreshThread, AClientAddedWhileTheWorkerWaitsForALaterOneIsServedAtOnce) {
  RecordingControl hourly;
  refresher->RemoveRefresh(&control, kKey);
  refresher->AddRefresh(&hourly, kHourMs, kKey);
  refresher->SetEnabled(true);
  ASSERT_TRUE(ProcessEventsUntil([&] { return hourly.Messages.size() == 1; }));
  refresher->AddRefresh(&control, 1, kKey + 2);  // the worker waits for the hour's end meanwhile
  ASSERT_TRUE(ProcessEventsUntil([&] { return !control.Messages.empty(); }));
  EXPECT_EQ(hourly.Messages.size(), 1u);
}

TEST_F(RefreshThread, EndsWhileDisabledOrSleeping) {
  refresher.reset();
  auto sleeping = std::make_unique<TDataRefresher>();
  sleeping->SetSleepTime(3600000);
  sleeping->SetEnabled(true);
  sleeping.reset();  // the hour's sleep is cut short
  SUCCEED();
}

TEST_F(RefreshThread, EndsWithAPollQueuedAndThatPollNeverRuns) {
  refresher->SetEnabled(true);
  QDeadlineTimer deadline(kDeadlineMs);
  while (!refresher->Thread()->PollQueued() && !deadline.hasExpired()) std::this_thread::yield();
  ASSERT_TRUE(refresher->Thread()->PollQueued());
  refresher.reset();
  library->Journal.clear();
  LetOthersRun();
  for (const TRecordingSerLibrary::Call& call : library->Journal)
    EXPECT_NE(call.text, "ReadData 15");
  EXPECT_TRUE(control.Messages.empty());
}

}  // namespace
