// The connection's calls on its worker thread: what runs from the events processed meanwhile
// reaches no bus, settings wait for the call, and the library's callbacks come back to the
// waiting thread.
#include <QTimer>
#include <thread>

#include "connection/BusWork.h"
#include "tests/components/connection/BusWorkFixture.h"

namespace {

using qyl::connection::BusWorkUnderWay;
using BusWorkTest = BusWorkTestBase<QCoreApplication>;

TEST_F(BusWorkTest, WhatRunsFromEventsDuringACallReachesNoBus) {
  Join();
  Bus().devices.push_back(TDeviceProperties{});
  bool underWay = false, read = true, selected = true, commanded = true, joined = true, waited = true;
  int currentSeen = 0;
  QTimer::singleShot(0, [&] {
    underWay = BusWorkUnderWay();
    uint8_t other[2];
    read = connection.GetData(nullptr, 2, other, 2, -1);
    selected = connection.SetCurrentDeviceIndex(1);
    currentSeen = connection.GetCurrentDeviceIndex();
    int length = 0;
    commanded = connection.SendCommand(nullptr, 9, other, &length, 2);
    joined = connection.ConnectToBus();
    waited = connection.WaitDuringBusWork(60000);  // refused at once, not run after the call
    connection.SetAnswerTimeout(77);  // reaches the bus once the call is done
    gate.Open();
  });
  HoldDataCalls();
  EXPECT_TRUE(connection.GetData(nullptr, 1, buffer, 4, -1));
  EXPECT_TRUE(underWay);
  EXPECT_FALSE(read);
  EXPECT_FALSE(selected);
  EXPECT_EQ(currentSeen, -1);
  EXPECT_FALSE(commanded);
  EXPECT_FALSE(joined);
  EXPECT_FALSE(waited);
  EXPECT_EQ(Bus().dataCalls.size(), 1u);
  EXPECT_EQ(Bus().current, 0);
  EXPECT_EQ(Bus().calls, std::vector<std::string>{"SetAnswerTimeout 77"});
  EXPECT_EQ(connection.AnswerTimeout(), 77);
}

TEST_F(BusWorkTest, ProgressCallbacksRunOnTheWaitingThreadAsBusWork) {
  Join();
  const std::thread::id caller = std::this_thread::get_id();
  std::vector<std::pair<int, int>> reports;
  bool elsewhere = false, notBusWork = false;
  std::function<bool(int, int)> progress = [&](int phase, int value) {
    reports.emplace_back(phase, value);
    elsewhere |= std::this_thread::get_id() != caller;
    notBusWork |= !BusWorkUnderWay();
    return true;
  };
  EXPECT_EQ(connection.UpgradeFirmware(QByteArray("firmware"), true, TProgressCallBack::From(&progress)), urOk);
  EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{0, 0}, {1, 10}}));
  EXPECT_FALSE(elsewhere);
  EXPECT_FALSE(notBusWork);

  progress = [](int, int) { return false; };  // the user cancelled
  EXPECT_EQ(connection.UpgradeFirmware(QByteArray("firmware"), true, TProgressCallBack::From(&progress)), urAborted);
}

}  // namespace
