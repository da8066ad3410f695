// The module updates from the main window against the simulator's default installation: the
// image's progress shows on the web-access tab, and the package image versions come through the
// window's own calls.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>

#include "tests/forms/main/SimWindowFixture.h"
#include "update/FirmwareTransfer.h"

namespace {

const QString kPackages = QStringLiteral(QYL_TEST_PACKAGES_DIR "/");

class ModuleWindowTest : public SimWindowTest {
 protected:
  void SetUp() override {
    SimWindowTest::SetUp();
    qyl::update::SetBootTimeDivisor(20);
  }
  void TearDown() override {
    qyl::update::SetBootTimeDivisor(1);
    SimWindowTest::TearDown();
  }
};

TEST_F(ModuleWindowTest, TheEthernetUpdateShowsTheImageProgressOnTheWebAccessTab) {
  window->ActionConnettiExecute();
  ASSERT_TRUE(module->IsConnected());
  module->SetRefreshMode(0);
  window->UpdateEthernetModule(kPackages + "EthernetGood.dll", 0);
  ASSERT_FALSE(prompt.Messages().isEmpty());
  EXPECT_EQ(prompt.Messages().back().text, Text(616));
  QWidget& tab = *Form().TabFileSystem;
  const auto* bar = tab.findChild<QProgressBar*>(QStringLiteral("ProgressBarFileSystem"));
  const auto* label = tab.findChild<QLabel*>(QStringLiteral("LabelPosFileSystem"));
  ASSERT_TRUE(bar && label);
  EXPECT_EQ(bar->value(), 100);
  EXPECT_EQ(label->text(), QStringLiteral("100 %"));
}

TEST_F(ModuleWindowTest, PackageImageVersions) {
  EXPECT_EQ(window->GetFileSystemPackageVersion(kPackages + "EthernetGood.dll"), 0x00010002);
  EXPECT_EQ(window->GetSmsMemoryPackageVersion(kPackages + "SmsGood.dll"), 0x0105);
  EXPECT_EQ(window->GetSmsMemoryPackageVersion(kPackages + "SmsTruncated.dll"), 0);
  ASSERT_EQ(prompt.Messages().size(), 1);
  EXPECT_EQ(prompt.Messages().back().caption, Text(591));
  EXPECT_EQ(prompt.Messages().back().text, Text(708));
}

}  // namespace
