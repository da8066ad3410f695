// Saving the configuration: the file each save writes, the wait for the module data on the main
// timer, giving up, a save that a disconnect cancels, the disconnect question asked while it
// waits, and the progress window that follows it all.
#include <QFileInfo>
#include <QTemporaryDir>

#include "tests/forms/main/ProgressRows.h"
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
  void RecordProgress() {
    RecordProgressRows(*module, progress_);
    prompt.whileShown = [this](const qyl::ScriptedPrompt::Shown&) { atMessage_.push_back(ProgressRows(*module)); };
  }
  int Count(const QList<qyl::ScriptedPrompt::Shown>& shown, int text) const {
    return int(std::count_if(shown.begin(), shown.end(), [&](const auto& s) { return s.text.startsWith(Text(text)); }));
  }

  QTemporaryDir files;
  std::vector<std::string> progress_;
  std::vector<std::string> atMessage_;  // the window as each message shows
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

TEST_F(SaveTest, TheProgressWindowFollowsTheSaveAndGoesWithItsOutcome) {
  RecordProgress();
  module->SmsDataLoaded = false;
  prompt.QueueFileName(File("a.vzd"));
  Find<QAction>("ActionSalvaConNome")->trigger();
  auto* form = dynamic_cast<TFormCaricaDati*>(module->FormCaricaDati.get());
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(ProgressRows(*module), ">.....");
  EXPECT_EQ(form->windowTitle(), Text(66));
  EXPECT_EQ(form->findChild<QLabel*>("LabelAttesaCarica")->text(), Text(893));
  int text = 887;
  for (const char* row : {"Controller", "UP", "Sensor", "Pump", "Ethernet", "SMS"})
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("Label") + row)->text(), Text(text++)) << row;

  // The refresh reads the SMS module's data while the main timer waits for them.
  bool smsRowMarked = false;
  for (int tick = 0; tick < 400 && window->Members().FSaveState == 1; ++tick) {
    module->TimerRefreshTimer();
    smsRowMarked = smsRowMarked || ProgressRows(*module) == ".....>";
    if (tick % 2 == 1) window->TimerMainTimer();
  }
  EXPECT_TRUE(smsRowMarked);
  ASSERT_EQ(window->Members().FSaveState, 2);
  EXPECT_TRUE(QFileInfo::exists(File("a.vzd")));
  EXPECT_EQ(progress_, kEveryRowInTurn);
  EXPECT_EQ(atMessage_, std::vector<std::string>{"++++++"}) << "the success box shows over the whole window";
  EXPECT_EQ(ProgressRows(*module), "none");

  // A write that fails, a wait given up and a disconnect each close the window.
  atMessage_.clear();
  module->SmsDataLoaded = true;
  prompt.QueueFileName(files.filePath("missing/b.vzd"));
  Find<QAction>("ActionSalvaConNome")->trigger();
  EXPECT_NE(ProgressRows(*module), "none");
  TicksUntilDone(20);
  EXPECT_EQ(window->Members().FSaveState, 3);
  EXPECT_EQ(prompt.Messages().constLast().text, Text(67));
  EXPECT_EQ(ProgressRows(*module), "none");

  atMessage_.clear();
  module->SmsDataLoaded = false;
  prompt.QueueFileName(File("c.vzd"));
  Find<QAction>("ActionSalvaConNome")->trigger();
  TicksUntilDone(1000);
  EXPECT_EQ(atMessage_, std::vector<std::string>{".....x"}) << "the warning shows the SMS module's row failed";
  EXPECT_EQ(ProgressRows(*module), "none");

  prompt.QueueFileName(File("d.vzd"));
  Find<QAction>("ActionSalvaConNome")->trigger();
  EXPECT_NE(ProgressRows(*module), "none");
  prompt.QueueAnswer(qyl::pbYes);
  Find<QAction>("ActionDisconnetti")->trigger();
  EXPECT_EQ(ProgressRows(*module), "none");
}

// Disconnect is asked while the save waits for the SMS module. The refresh reads the module's
// data and the main timer runs while the question is up, as their timers do in its event loop; the
// save's result never opens over the question. No: the save goes on and reports once it is
// answered. Yes: the disconnect ends the save, with no result.
TEST_F(SaveTest, TheDisconnectQuestionHoldsTheSavesResultOrEndsTheSave) {
  for (const qyl::PromptButton answer : {qyl::pbNo, qyl::pbYes}) {
    const bool disconnect = answer == qyl::pbYes;
    SCOPED_TRACE(disconnect ? "Yes" : "No");
    const QString file = File(disconnect ? "yes.vzd" : "no.vzd");
    module->SmsDataLoaded = false;
    prompt.QueueFileName(file);
    Find<QAction>("ActionSalvaConNome")->trigger();
    window->TimerMainTimer();
    ASSERT_EQ(window->Members().FSaveState, 1);

    const int shown = prompt.Messages().size();
    prompt.whileAsked = [this](const qyl::ScriptedPrompt::Shown&) {
      for (int tick = 0; tick < 400 && !module->SmsDataLoaded; ++tick) module->TimerRefreshTimer();
      EXPECT_TRUE(module->SmsDataLoaded);
      for (int tick = 0; tick < 2 * kSaveTicks; ++tick) window->TimerMainTimer();
    };
    prompt.QueueAnswer(answer);
    Find<QAction>("ActionDisconnetti")->trigger();
    prompt.whileAsked = nullptr;
    ASSERT_EQ(prompt.Questions().constLast().text, Text(495));
    EXPECT_EQ(prompt.Messages().size(), shown) << "nothing opened over the question";

    if (disconnect) {
      EXPECT_FALSE(module->IsConnected());
      EXPECT_EQ(window->Members().FSaveState, 3);
      EXPECT_EQ(ProgressRows(*module), "none");
    } else {
      EXPECT_TRUE(module->IsConnected());
      EXPECT_EQ(window->Members().FSaveState, 1) << "the save still waits for the main timer";
      EXPECT_GE(TicksUntilDone(2 * kSaveTicks), 1);
      EXPECT_EQ(window->Members().FSaveState, 2);
      ASSERT_EQ(prompt.Messages().size(), shown + 1);
      EXPECT_EQ(prompt.Messages().constLast().text, Text(65));
      EXPECT_EQ(prompt.Messages().constLast().openBeneath, 0);
    }
    EXPECT_EQ(QFileInfo::exists(file), !disconnect);
    EXPECT_EQ(prompt.Messages().size(), shown + (disconnect ? 0 : 1));
  }
}
