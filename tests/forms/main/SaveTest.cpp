// Saving the configuration: the file each save writes, the wait for the module data on the main
// timer, giving up, and a save that a disconnect cancels.
#include <QFileInfo>
#include <QTemporaryDir>

#include "tests/forms/main/SimWindowFixture.h"
#include "forms/common/TFileDialog.h"

namespace {

class SaveTest : public SimWindowTest {
 protected:
  void SetUp() override {
    SimWindowTest::SetUp();
    window->TimerMain->stop();  // the test ticks the main timer itself
    Find<QAction>("ActionConnetti")->trigger();
    ASSERT_TRUE(module->IsConnected());
  }

  QString File(const char* name) const { return files.filePath(QString::fromLatin1(name)); }
  // Main-timer ticks until the save wait ends, at most `limit`; the number taken.
  int TicksUntilDone(int limit) {
    for (int tick = 1; tick <= limit; ++tick) {
      window->TimerMainTimer();
      if (window->Members().FSaveState != 1) return tick;
    }
    return -1;
  }
  int Count(const QList<qyl::ScriptedPrompt::Shown>& shown, int text) const {
    return int(std::count_if(shown.begin(), shown.end(), [&](const auto& s) { return s.text.startsWith(Text(text)); }));
  }

  QTemporaryDir files;
};

}  // namespace

TEST_F(SaveTest, TheFirstSaveAsksForAFileAndLaterSavesWriteItWithoutAsking) {
  module->SmsDataLoaded = true;
  prompt.QueueFileName(File("a.vzd"));
  Find<QAction>("ActionSalva")->trigger();
  ASSERT_EQ(prompt.FileDialogs().size(), 1) << "never saved: the dialog asks";
  EXPECT_EQ(prompt.FileDialogs()[0].kind, qyl::FileDialogRequest::Save);
  EXPECT_EQ(window->Members().FSaveState, 1);
  EXPECT_EQ(TicksUntilDone(1), 1) << "the first save checks at the first tick";
  EXPECT_EQ(window->Members().FSaveState, 2);
  EXPECT_TRUE(QFileInfo::exists(File("a.vzd")));
  EXPECT_EQ(Count(prompt.Messages(), 65), 1);

  QFile::remove(File("a.vzd"));
  Find<QAction>("ActionSalva")->trigger();
  EXPECT_EQ(prompt.FileDialogs().size(), 1) << "saved during this connection: no dialog";
  EXPECT_EQ(TicksUntilDone(20), 11) << "a later save checks at the eleventh tick";
  EXPECT_TRUE(QFileInfo::exists(File("a.vzd")));

  prompt.QueueFileName(File("b.vzd"));
  Find<QAction>("ActionSalvaConNome")->trigger();
  EXPECT_EQ(prompt.FileDialogs().size(), 2);
  TicksUntilDone(20);
  EXPECT_TRUE(QFileInfo::exists(File("b.vzd")));
  Find<QAction>("ActionSalva")->trigger();
  EXPECT_EQ(prompt.FileDialogs().size(), 2) << "the file saved last";

  prompt.QueueAnswer(qyl::pbYes);
  Find<QAction>("ActionDisconnetti")->trigger();
  Find<QAction>("ActionConnetti")->trigger();
  ASSERT_TRUE(module->IsConnected());
  Find<QAction>("ActionSalva")->trigger();
  EXPECT_EQ(prompt.FileDialogs().size(), 3) << "a new connection asks again";
}

TEST_F(SaveTest, ModuleDataThatNeverArriveGiveUpAtTheSixteenthCheckWithAWarningOnly) {
  ASSERT_FALSE(Text(65).isEmpty());
  module->SmsDataLoaded = false;
  prompt.QueueFileName(File("never.vzd"));
  Find<QAction>("ActionSalvaConNome")->trigger();
  EXPECT_EQ(TicksUntilDone(1000), 1 + 15 * 11);
  EXPECT_EQ(window->Members().FSaveState, 3);
  EXPECT_FALSE(QFileInfo::exists(File("never.vzd")));
  EXPECT_EQ(Count(prompt.Messages(), 894), 1);
  EXPECT_EQ(Count(prompt.Messages(), 65), 0) << "no success box on this path";
  EXPECT_EQ(prompt.Messages().constLast().text, Text(894) + "\n - " + Text(585));
  EXPECT_EQ(module->RefreshMode, 2);
}

TEST_F(SaveTest, ACancelledDialogOrADisconnectWritesNothing) {
  Find<QAction>("ActionSalvaConNome")->trigger();  // no file name queued: cancelled
  EXPECT_EQ(window->Members().FSaveState, 0);

  module->SmsDataLoaded = false;
  prompt.QueueFileName(File("late.vzd"));
  Find<QAction>("ActionSalvaConNome")->trigger();
  window->TimerMainTimer();
  prompt.QueueAnswer(qyl::pbYes);
  Find<QAction>("ActionDisconnetti")->trigger();
  EXPECT_EQ(window->Members().FSaveState, 3);
  module->SmsDataLoaded = true;
  TicksUntilDone(40);
  EXPECT_FALSE(QFileInfo::exists(File("late.vzd")));
}
