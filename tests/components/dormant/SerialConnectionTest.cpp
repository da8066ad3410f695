// The serial connection: which libraries it accepts, the message it shows for the others, and
// how it leaves the library it loaded.
#include <gtest/gtest.h>

#include "tests/components/dormant/DormantFixture.h"

namespace {

TEST(SerialConnection, RefusesAnOldLibraryOrOneWithoutVersionAndTriesAgainEachTime) {
  // Each name gets a fixture of its own, so the count of messages starts at zero every time.
  for (const char* name : {"SerQylRecordingV4.dll", "SerQylRecordingNoVersion.dll", "Missing.dll"}) {
    SCOPED_TRACE(name);
    RecordingConnection fixture(name);
    EXPECT_FALSE(fixture.connection.LoadDll());
    EXPECT_FALSE(fixture.connection.IsLoaded());
    EXPECT_EQ(fixture.connection.Object(), nullptr);
    // A failure is not remembered: the second call tries again and shows the message again, hence
    // two messages below.
    EXPECT_FALSE(fixture.connection.LoadDll());
    ASSERT_EQ(fixture.prompt.Messages().size(), 2);
    EXPECT_EQ(fixture.prompt.Messages()[0].icon, qyl::PromptIcon::Error);
    EXPECT_EQ(fixture.prompt.Messages()[0].text, QStringLiteral("text 1300"));
    EXPECT_EQ(fixture.prompt.Messages()[0].caption, QStringLiteral("text 1001"));
  }
}

TEST(SerialConnection, LoadsOnceAndReportsItsVersion) {
  RecordingConnection fixture;
  FILE_VERSION_DATA version{};
  // Before loading there is no library to ask, so even a valid pointer gives false.
  EXPECT_FALSE(fixture.connection.GetDllVersion(&version));
  ASSERT_TRUE(fixture.connection.LoadDll());
  TSerInterface* object = fixture.connection.Object();
  // A second load succeeds without making a new object, so pointers held by callers stay valid.
  ASSERT_TRUE(fixture.connection.LoadDll());
  EXPECT_EQ(fixture.connection.Object(), object);
  ASSERT_TRUE(fixture.connection.GetDllVersion(&version));
  EXPECT_EQ(version.Major, 5u);
  EXPECT_TRUE(fixture.connection.ControllaVersioneDll());
  EXPECT_FALSE(fixture.connection.GetDllVersion(nullptr));
  fixture.connection.SetDllName(QStringLiteral("Other.dll"));  // ignored while loaded
  EXPECT_EQ(fixture.connection.DllName(), QStringLiteral("SerQylRecording.dll"));
  EXPECT_TRUE(fixture.prompt.Messages().isEmpty());
}

TEST(SerialConnection, UnloadingDisconnectsAConnectedLibraryAndClosesAnIdleOne) {
  for (int connected : {1, 0}) {
    RecordingConnection fixture;
    TRecordingSerLibrary* library = fixture.Library();
    ASSERT_NE(library, nullptr);
    // The scripted IsConnected answer decides which way the unloading goes.
    library->Connected = connected;
    std::vector<std::pair<std::string, bool>> calls;
    // The observer runs inside each library call, so it sees the lock as it is at that moment. The
    // calls are kept in the test because the library's journal is gone after unloading.
    library->Observer = [&](const std::string& call) {
      calls.emplace_back(call, fixture.connection.Lock.HeldByCurrentThread());
    };
    fixture.connection.UnloadDll();
    // The connection is asked first; 1 leads to Disconnect and 0 to Close, both under the lock,
    // which is free again once UnloadDll returns.
    const std::vector<std::pair<std::string, bool>> expected{
        {"IsConnected", true}, {connected ? "Disconnect" : "Close", true}};
    EXPECT_EQ(calls, expected);
    EXPECT_FALSE(fixture.connection.IsLoaded());
    EXPECT_FALSE(fixture.connection.Lock.HeldByCurrentThread());
  }
}

}  // namespace
