// The update from the main window, against the simulator's default installation on a pty: the
// hidden menu entry connects, searches the bus for boot loaders from address 0, has the user
// choose a package and disconnects again; every disconnection forgets the package.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "tests/forms/main/SimWindowFixture.h"
#include "update/UpdateFolders.h"

namespace {

class UpdateWindowTest : public SimWindowTest {
 protected:
  void SetUp() override {
    SimWindowTest::SetUp();
    qyl::update::SetFirmwareFolder(firmware.path());
  }
  void TearDown() override {
    qyl::update::SetFirmwareFolder({});
    SimWindowTest::TearDown();
  }

  QTemporaryDir firmware;
};

TEST_F(UpdateWindowTest, TheHiddenMenuEntryConnectsSearchesAndDisconnects) {
  module->SetUpdatePackagePath(QStringLiteral("/chosen/before.dll"));
  Find<QAction>("MenuAggiornaController")->trigger();
  // The firmware folder holds no package: the choice starts afresh and finds none.
  EXPECT_EQ(prompt.Messages().back().text, Text(370) + " (A01)");
  EXPECT_EQ(module->QylMsConnection->MinAddress(), 0);
  EXPECT_FALSE(module->IsConnected());
  EXPECT_TRUE(module->UpdatePackagePath.isEmpty());
  EXPECT_TRUE(Enabled("ActionConnetti"));
}

TEST_F(UpdateWindowTest, DisconnectingForgetsThePackage) {
  window->ActionConnettiExecute();
  ASSERT_TRUE(module->IsConnected());
  module->SetUpdatePackagePath(QStringLiteral("/chosen/before.dll"));
  window->DisconnectSystem();
  EXPECT_TRUE(module->UpdatePackagePath.isEmpty());
}

}  // namespace
