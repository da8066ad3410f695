// The main window, past its first idle moment, set to reach the simulated controller system (the
// default installation) on a pty without a port search.
#pragma once

#include <cstdlib>
#include <string>

#include <QTest>

#include "tests/forms/main/MainWindowFixture.h"
#include "sim/SimEngine.h"
#include "sim/SimProfile.h"
#include "sim/SimPty.h"
#include "forms/main/TStatusBar.h"
#include "connection/TQylMsConnection.h"

class SimWindowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    StartSimulator(true);
    CreateUsable();
  }

  // The simulator serving on a new pty, which becomes the program's port 1; `powerOn`: the
  // installation of the profile afresh, else as the simulator left it.
  void StartSimulator(bool powerOn) {
    if (powerOn) {
      qyl::sim::ProfileResult profile =
          qyl::sim::LoadProfileFile(std::string(QYL_SOURCE_DIR "/sim/profiles/") + ProfileName() + ".profile");
      ASSERT_TRUE(profile.ok) << profile.error;
      profile.installation.master.expectGuestEcho = true;
      ChangeInstallation(profile.installation);
      pty.reset();
      engine = std::make_unique<qyl::sim::SimEngine>(profile.installation);
    }
    pty = std::make_unique<qyl::sim::SimPty>(*engine);
    setenv("QYLMSBUS_PORTS", pty->SlavePath().c_str(), 1);
  }
  // The simulator stopped, as when it is killed: the program's port loses its peer.
  void StopSimulator() { pty.reset(); }

  void TearDown() override {
    MainWindowTest::TearDown();
    pty.reset();
    engine.reset();
  }

  // The installation of sim/profiles the simulator serves.
  virtual const char* ProfileName() const { return "default"; }
  // What a test changes in that installation before the simulator serves it.
  virtual void ChangeInstallation(qyl::sim::SimInstallation&) const {}

  // The window past its first idle moment, set to the simulator's port without a search.
  void CreateUsable() {
    Create([](TQylRegistryData& settings) {
      settings.SetIntData("Language", 0);
      settings.SetIntData("AutoDetectPort", 0);
      settings.SetIntData("Port", 0);
    });
    module->QylMsConnection->SetLibraryFolder(QStringLiteral(QYL_BIN_DIR));
    clock.Advance(3000);
    window->FirstIdle();
  }

  // Connects as the user does.
  void Connect() {
    Find<QAction>("ActionConnetti")->trigger();
    ASSERT_TRUE(module->IsConnected()) << LastMessage().toStdString();
  }

  // Saves the configuration into the file as the user does, the SMS module's data there at once;
  // the main timer, which the test ticks, ends the wait.
  void SaveAs(const QString& fileName) {
    module->SmsDataLoaded = true;
    prompt.QueueFileName(fileName);
    Find<QAction>("ActionSalvaConNome")->trigger();
    for (int tick = 0; tick < kSaveTicks && window->Members().FSaveState == 1; ++tick) window->TimerMainTimer();
  }
  static constexpr int kSaveTicks = 20;

  // What the event loop runs once an operation has returned, until the disconnection after a
  // lost link is done; one asked for during a file operation looks again for its idle moment on
  // a timer.
  bool RunIdleWork() {
    return QTest::qWaitFor([this] { return !module->CommunicationAborted; }, kIdleWaitMs);
  }
  static constexpr int kIdleWaitMs = 10000;

  QString Panel(int index) const { return Form().StatusBar->Panels()[index].Text; }
  bool Enabled(const char* action) const { return Find<QAction>(action)->isEnabled(); }
  QString LastMessage() const { return prompt.Messages().isEmpty() ? QString() : prompt.Messages().constLast().text; }

  std::unique_ptr<qyl::sim::SimEngine> engine;
  std::unique_ptr<qyl::sim::SimPty> pty;
};
