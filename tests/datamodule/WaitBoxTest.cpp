// Connecting with the wait box, headless, against the simulated default installation whose main
// unit stays silent (no controller answering) until the test lets it master the bus: the box shows
// its whole text, painted, before the bus wait begins, and keeps painting through that wait.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include "connection/BusWork.h"
#include "connection/TQylMsConnection.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/dialogs/TFormConnetti.h"
#include "prompt/ScriptedPrompt.h"
#include "sim/SimEngine.h"
#include "sim/SimProfile.h"
#include "sim/SimPty.h"
#include "tests/support/NoWindows.h"
#include "translator/TTranslator.h"

namespace {

// The serial port is held open by the bus library (it locks the line it opens).
bool PortHeld(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return errno == EBUSY;
  const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
  if (!held) flock(fd, LOCK_UN);
  close(fd);
  return held;
}

bool Whole(const QLabel& label) {
  return label.fontMetrics().horizontalAdvance(label.text()) <= label.contentsRect().width();
}

// The main window's wait box, with the paints of its label counted and a look at it as soon as
// it is shown.
class WaitBoxWindows final : public TNoWindows, public QObject {
 public:
  void ShowWaitBox(const QString& caption, const QString& text) override {
    box = std::make_unique<TFormConnetti>();
    box->LabelAttesa()->installEventFilter(this);
    box->ShowWaiting(caption, text);
    paintsWhenShown = paints;
    wholeWhenShown = Whole(*box->LabelAttesa());
  }
  void SetWaitText(const QString& text) override { box->SetWaitText(text); }
  void CloseWaitBox() override { box.reset(); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++paints;
      if (onPaint) onPaint();
    }
    return false;
  }

  std::unique_ptr<TFormConnetti> box;
  int paints = 0;
  int paintsWhenShown = -1;
  bool wholeWhenShown = false;
  std::function<void()> onPaint;
};

TEST(WaitBox, IsPaintedWholeBeforeTheBusWaitAndKeepsPaintingThroughIt) {
  static int argc = 1;
  static char name[] = "datamodule_wait_box_test";
  static char* argv[] = {name, nullptr};
  QApplication application(argc, argv);
  const QTemporaryDir settings;
  qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
  qyl::ScriptedPrompt prompt;

  qyl::sim::ProfileResult profile = qyl::sim::LoadProfileFile(QYL_SOURCE_DIR "/sim/profiles/default.profile");
  ASSERT_TRUE(profile.ok) << profile.error;
  profile.installation.master.silent = true;
  qyl::sim::SimEngine engine(profile.installation);
  qyl::sim::SimPty pty(engine);
  setenv("QYLMSBUS_PORTS", pty.SlavePath().c_str(), 1);
  WaitBoxWindows windows;
  TNauriDataModule module(windows, windows);
  module.QylMsConnection->SetLibraryFolder(QStringLiteral(QYL_BIN_DIR));
  module.Translator->SetDllName(QStringLiteral(QYL_BIN_DIR "/KivLanguages.dll"));
  ASSERT_TRUE(module.Translator->LoadLanguageLibrary());

  // While the library waits for the silent main unit, the box is repainted over and over; after
  // two paints the main unit starts mastering the bus and the connection goes on.
  QTimer repaint;
  QObject::connect(&repaint, &QTimer::timeout, [&windows] {
    if (windows.box) windows.box->LabelAttesa()->update();
  });
  repaint.start(0);
  int paintsInWait = 0;
  bool wholeInWait = true;
  windows.onPaint = [&] {
    if (paintsInWait >= 2 || !qyl::connection::BusWorkUnderWay() || !PortHeld(pty.SlavePath())) return;
    wholeInWait = wholeInWait && Whole(*windows.box->LabelAttesa());
    if (++paintsInWait < 2) return;
    qyl::sim::SimMasterSettings master = engine.MasterSettings();
    master.silent = false;
    engine.SetMasterSettings(master);
  };

  ASSERT_TRUE(module.Connect(2));
  EXPECT_GT(windows.paintsWhenShown, 0);
  EXPECT_TRUE(windows.wholeWhenShown);
  EXPECT_EQ(paintsInWait, 2);
  EXPECT_TRUE(wholeInWait);
  EXPECT_EQ(windows.box, nullptr);
  EXPECT_TRUE(prompt.Messages().isEmpty());
}

}  // namespace
