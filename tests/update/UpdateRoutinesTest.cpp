// The Ethernet, SMS and dosing-pump routines against sim/profiles/module-update.profile on a pty,
// started as the system check leaves the data module, its clock-only refresh running: the refresh
// stays stopped while a progress form is up and runs again afterwards, no later transfer reports
// to a freed progress form, and the SMS module's closing step.
#include <gtest/gtest.h>

#include <QTimer>

#include <functional>
#include <set>

#include "data/TMsDevice.h"
#include "tests/update/ModuleUpdateFixture.h"
#include "update/EthernetUpdate.h"
#include "update/SmsUpdate.h"

namespace {

using namespace qyl::test;
using qyl::update::TModuleFamily;

const QString kPackages = QStringLiteral(QYL_TEST_PACKAGES_DIR "/");
constexpr uint8_t kSmsMemory = 192;
constexpr int kSmsImageBlocks = 4;  // 200 bytes in blocks of 64

// The refresh modes in force at the message pumps while a progress form is shown.
class RefreshAtPumps {
 public:
  explicit RefreshAtPumps(const TNauriDataModule& module) {
    QObject::connect(&timer_, &QTimer::timeout, [this, &module] {
      if (ShownProgressForm()) modes.insert(module.RefreshMode);
    });
    timer_.start(0);
  }
  std::set<int> modes;

 private:
  QTimer timer_;
};

struct Routine {
  const char* name;
  uint8_t device;
  std::function<void(TNauriDataModule&)> run;
  int done;     // the closing message
  int failure;  // the composed message of a failed transfer
};

const Routine kRoutines[] = {
    {"Ethernet", kEthernet,
     [](TNauriDataModule& module) {
       qyl::update::EthernetUpdate(module).UpdateEthernetModule(kPackages + "EthernetGood.dll");
     },
     616, 601},
    {"SMS", kSms,
     [](TNauriDataModule& module) { qyl::update::SmsUpdate(module).UpdateSmsModule(kPackages + "SmsGood.dll"); }, 705,
     704},
    {"dosing pumps", kPumps1,
     [](TNauriDataModule& module) {
       qyl::update::UpdateModuleFamily(module, TModuleFamily::DosingPumps, kImages + "Good.kiv", 13);
     },
     597, 596},
};

class UpdateRoutinesTest : public ModuleUpdateFixture {};

// Each routine, once through and once with its first record refused; afterwards a transfer that
// brings no callback of its own runs to its end.
TEST_F(UpdateRoutinesTest, TheRefreshIsStoppedWhileTheFormIsUpAndNoCallbackOutlivesIt) {
  QByteArray firmware;
  ASSERT_TRUE(qyl::update::ReadFirmwareImage(kImages + "Good.kiv", firmware));
  for (const Routine& routine : kRoutines) {
    for (const bool refused : {false, true}) {
      SCOPED_TRACE(testing::Message() << routine.name << (refused ? ", record refused" : ""));
      StartModules();
      if (refused) {
        engine->ChangeFaults(routine.device, [](qyl::sim::SimFaults& f) { f.boot.refuseRecord = 1; });
        module->QylMsConnection->FMsBusComObject()->SetRetries(1);
      }
      module->SetRefreshMode(1);
      {
        const RefreshAtPumps pumps(*module);
        routine.run(*module);
        EXPECT_EQ(pumps.modes, std::set<int>{0});
      }
      ASSERT_FALSE(recorder.Messages().isEmpty());
      EXPECT_EQ(recorder.Messages().back().text,
                refused ? Text(routine.failure).replace("%s", "100") : Text(routine.done));
      EXPECT_EQ(module->RefreshMode, 1);

      module->Pompa->SetSelectedDevice(1);
      EXPECT_EQ(module->QylMsConnection->UpgradeFirmware(firmware, true, {}), 0);
      TearDown();
    }
  }
}

TEST_F(UpdateRoutinesTest, ARefusedValidMarkerClosesTheCurrentStepAsFailedBeforeItsMessage) {
  StartModules();
  engine->ChangeFaults(kSms, [](qyl::sim::SimFaults& f) {
    f.refuseWriteSpace = kSmsMemory;
    f.refuseWriteSkip = 1 + kSmsImageBlocks;  // the invalid marker and the image go through
  });
  qyl::update::SmsUpdate(*module).UpdateSmsModule(kPackages + "SmsGood.dll");

  ASSERT_EQ(recorder.Messages().size(), 1);
  EXPECT_EQ(recorder.Messages().back().text, Text(710));
  ASSERT_TRUE(recorder.steps.back().has_value());
  EXPECT_EQ(recorder.steps.back()->step, usDownloading);
  EXPECT_TRUE(recorder.steps.back()->closed);
  EXPECT_FALSE(recorder.steps.back()->done);
  EXPECT_EQ(engine->Memory(kSms, kSmsMemory).front(), 0xAB);  // still marked invalid
}

}  // namespace
