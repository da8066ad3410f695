// The main window, past its first idle moment, set to reach the simulated controller system (the
// default installation unless a test names another profile) on a pty without a port search.
#pragma once

#include <cstdlib>
#include <string>

#include "tests/forms/main/MainWindowFixture.h"
#include "sim/SimEngine.h"
#include "sim/SimProfile.h"
#include "sim/SimPty.h"
#include "forms/main/TStatusBar.h"
#include "connection/TQylMsConnection.h"

class SimWindowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    const std::string path = std::string(QYL_SOURCE_DIR "/sim/profiles/") + Profile() + ".profile";
    qyl::sim::ProfileResult profile = qyl::sim::LoadProfileFile(path);
    ASSERT_TRUE(profile.ok) << profile.error;
    profile.installation.master.expectGuestEcho = true;
    engine = std::make_unique<qyl::sim::SimEngine>(profile.installation);
    pty = std::make_unique<qyl::sim::SimPty>(*engine);
    setenv("QYLMSBUS_PORTS", pty->SlavePath().c_str(), 1);
    CreateUsable();
  }

  // The file name in sim/profiles, without its ending.
  virtual const char* Profile() const { return "default"; }

  void TearDown() override {
    MainWindowTest::TearDown();
    pty.reset();
    engine.reset();
  }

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

  QString Panel(int index) const { return Form().StatusBar->Panels()[index].Text; }
  bool Enabled(const char* action) const { return Find<QAction>(action)->isEnabled(); }

  std::unique_ptr<qyl::sim::SimEngine> engine;
  std::unique_ptr<qyl::sim::SimPty> pty;
};
