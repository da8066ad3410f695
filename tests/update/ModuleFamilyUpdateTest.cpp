// The module family updates against sim/profiles/module-update.profile on a pty, with module
// images the build makes: which devices of a family are updated, their configuration written
// back, the settings that reach the connection, a refused record, and bad images refused before
// any device hears of them.
#include <gtest/gtest.h>

#include "tests/update/ModuleUpdateFixture.h"
#include "update/SystemUpdateCheck.h"

namespace {

using qyl::sim::Bytes;
using qyl::update::TModuleFamily;
using namespace qyl::test;

constexpr uint16_t kTempoAgitazione = 2;
const Bytes kStirTimes = {45, 0, 90, 0, 5, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0};

class ModuleFamilyUpdateTest : public ModuleUpdateFixture {
 protected:
  void StartFamilies() {
    // The contents are set before the program connects, so they are what it can read and later
    // write back.
    StartModules({}, [](qyl::sim::SimEngine& sim) { sim.SetItemContents(kPumps1, kTempoAgitazione, kStirTimes); });
  }
  void Run(TModuleFamily family, const QString& image, int version) {
    qyl::update::UpdateModuleFamily(*module, family, image, version);
  }
};

TEST_F(ModuleFamilyUpdateTest, OnlyTheOlderDosingPumpModuleIsUpdatedAndGetsItsConfigurationBack) {
  StartFamilies();
  // Version 12 is newer than the firmware of kPumps1 but not than that of kPumps2; with 13, in a
  // later test, kPumps2 is updated too.
  Run(TModuleFamily::DosingPumps, kImages + "Good.kiv", 12);

  EXPECT_GT(Records(kPumps1), 0u);
  EXPECT_EQ(Records(kPumps2), 0u);
  EXPECT_EQ(engine->ItemContents(kPumps1, kTempoAgitazione), kStirTimes);
  // Taken once, so that begin and end below belong to the same vector. The restore has to leave
  // out the manual dose and pump state items, which are not configuration.
  const std::vector<std::string> writes = Writes();
  EXPECT_TRUE(std::none_of(writes.begin(), writes.end(),
                           [](const std::string& w) { return w.find("DoseManuale") != std::string::npos ||
                                                             w.find("StatoPompa") != std::string::npos; }));
  ASSERT_EQ(recorder.Messages().size(), 1);
  EXPECT_EQ(recorder.Messages().back().text, Text(597));
  EXPECT_EQ(recorder.Messages().back().caption, Text(589));
  EXPECT_EQ(recorder.Messages().back().icon, qyl::PromptIcon::None);
  const TQylMsConnection& connection = *module->QylMsConnection;
  // The answer time-out is back at its usual value; during the transfer it is 5000, as the refused
  // record test sees. The boot time stays as the transfer set it: 2000 divided by 100 is 20.
  EXPECT_EQ(connection.AnswerTimeout(), 500);
  EXPECT_EQ(connection.BootTime(), 2000 / kBootTimeDivisor);
  EXPECT_EQ(connection.BootBaudRate(), 9600);
}

TEST_F(ModuleFamilyUpdateTest, APumpDimmerInItsBootLoaderIsUpdated) {
  StartFamilies();
  ASSERT_TRUE(engine->DeviceState(kPumpDimmer).inBootLoader);
  // The search for boot loaders has to come before the update.
  qyl::update::FindBootLoaders(*module, moduleHost, false);
  Run(TModuleFamily::PumpDimmers, kImages + "Good.kiv", 2);

  EXPECT_GT(Records(kPumpDimmer), 0u);
  EXPECT_FALSE(engine->DeviceState(kPumpDimmer).inBootLoader);
  EXPECT_FALSE(EnteredBootLoader());  // it was there already
  ASSERT_EQ(recorder.Messages().size(), 1);
  EXPECT_EQ(recorder.Messages().back().text, Text(909));
  // Pump dimmers get a longer boot time than dosing pumps: 12000 divided by 100 is 120, against
  // 20.
  EXPECT_EQ(module->QylMsConnection->BootTime(), 12000 / kBootTimeDivisor);
}

TEST_F(ModuleFamilyUpdateTest, OnlySensorModulesWithTheDensityHardwareAreUpdated) {
  StartFamilies();
  Run(TModuleFamily::DensityInterfaces, kImages + "Good.kiv", 2);

  EXPECT_GT(Records(kDensity), 0u);
  EXPECT_EQ(Records(kSensor), 0u);
  ASSERT_EQ(recorder.Messages().size(), 1);
  EXPECT_EQ(recorder.Messages().back().text, Text(883));
  EXPECT_EQ(recorder.Messages().back().caption, Text(882));
}

TEST_F(ModuleFamilyUpdateTest, ARefusedRecordShowsItsCodeAndTheNextDeviceIsStillUpdated) {
  StartFamilies();
  // Only the first module refuses; the second takes the same image without a fault.
  engine->ChangeFaults(kPumps1, [](qyl::sim::SimFaults& f) { f.boot.refuseRecord = 3; });
  module->QylMsConnection->FMsBusComObject()->SetRetries(1);
  Run(TModuleFamily::DosingPumps, kImages + "Good.kiv", 13);

  const std::vector<qyl::sim::SimFirmwareRecord> records = engine->FirmwareRecords(kPumps2);
  // all_of is true for an empty list, so the records must first be shown to exist.
  EXPECT_FALSE(records.empty());
  EXPECT_TRUE(std::all_of(records.begin(), records.end(), [](const auto& r) { return r.accepted; }));
  // The failure only: no all-done message.
  ASSERT_EQ(recorder.Messages().size(), 1);
  EXPECT_EQ(recorder.Messages().back().text, Text(596).replace("%s", "102"));
  EXPECT_EQ(recorder.Messages().back().icon, qyl::PromptIcon::Error);
  // The recorder reads the connection while the message is being shown: the long time-out is still
  // set at that moment, and the 500 checked below comes back only afterwards.
  ASSERT_EQ(recorder.seen.size(), 1u);
  EXPECT_EQ(recorder.seen[0].answerTimeout, 5000);
  EXPECT_EQ(recorder.seen[0].bootTime, 2000 / kBootTimeDivisor);
  EXPECT_EQ(recorder.seen[0].bootBaudRate, 9600);
  EXPECT_EQ(module->QylMsConnection->AnswerTimeout(), 500);
  EXPECT_TRUE(module->QylMsConnection->GetBusConnected());
}

TEST_F(ModuleFamilyUpdateTest, BadImagesAreRefusedBeforeAnyDeviceHearsOfThem) {
  StartFamilies();
  struct Case {
    TModuleFamily family;
    const char* image;
    int text;
    int caption;
  };
  // An image that does not exist and one that cannot be used have different texts in each family:
  // 594 and 595 for dosing pumps, 906 and 907 for dimmers, 884 and 885 for density interfaces.
  const Case cases[] = {
      {TModuleFamily::DosingPumps, "Missing.kiv", 594, 589},   {TModuleFamily::DosingPumps, "Plain.kiv", 595, 589},
      {TModuleFamily::DosingPumps, "BadText.kiv", 595, 589},   {TModuleFamily::DosingPumps, "Truncated.kiv", 595, 589},
      {TModuleFamily::PumpDimmers, "Missing.kiv", 906, 905},   {TModuleFamily::PumpDimmers, "Truncated.kiv", 907, 905},
      {TModuleFamily::PumpDimmers, "BadText.kiv", 907, 905},   {TModuleFamily::DensityInterfaces, "Missing.kiv", 884, 882},
      {TModuleFamily::DensityInterfaces, "Plain.kiv", 885, 882},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image);
    // 200 is far above the versions 2, 12 and 13 that lead to updates in the other tests, so the
    // image decides here and not the version.
    Run(c.family, kImages + c.image, 200);
    ASSERT_FALSE(recorder.Messages().isEmpty());
    EXPECT_EQ(recorder.Messages().back().text, Text(c.text));
    EXPECT_EQ(recorder.Messages().back().caption, Text(c.caption));
  }
  // One message per case, so no refusal is reported twice or followed by a closing message.
  EXPECT_EQ(recorder.Messages().size(), static_cast<int>(std::size(cases)));
  EXPECT_FALSE(EnteredBootLoader());
  EXPECT_EQ(Records(kPumps1) + Records(kPumpDimmer) + Records(kDensity), 0u);
  EXPECT_EQ(Writes(), std::vector<std::string>{});
}

}  // namespace
