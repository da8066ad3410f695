// The pages' selections on the default installation: units by row with their bus instances,
// elements up to the row's count inclusive, the display names and default labels, and the main
// unit's hardware code.
#include "datamodule/DataModuleTexts.h"
#include "tests/datamodule/SimSystemFixture.h"

namespace {

TEST_F(SimSystemTest, UnitsAndTheirElementsAreSelectedWithinTheirTables) {
  Start();
  ASSERT_TRUE(module->Connect(3));
  module->SelectPowerUnit(1);
  EXPECT_EQ(module->SelectedPowerUnit, 1);
  EXPECT_EQ(module->SelectedPowerUnitAddress, kPowerUnit2);
  EXPECT_TRUE(module->PowerUnitSelected);
  EXPECT_EQ(module->SelectedOutput, 0);
  EXPECT_EQ(module->Ciabatta->GetDeviceInstance(module->Ciabatta->SelectedDevice)->Address, kPowerUnit2);
  const struct {
    int output;
    int selected;
  } outputs[] = {{4, 4}, {5, 4}, {-1, 4}, {0, 0}};  // power unit 2 has four outputs
  for (const auto& o : outputs) {
    module->SelectOutput(o.output);
    EXPECT_EQ(module->SelectedOutput, o.selected) << o.output;
  }
  module->SelectOutput(3);
  module->SelectPowerUnit(2);  // a free row: address 255, no bus instance
  EXPECT_EQ(module->SelectedPowerUnit, 2);
  EXPECT_EQ(module->SelectedPowerUnitAddress, 255);
  EXPECT_FALSE(module->PowerUnitSelected);
  EXPECT_EQ(module->SelectedOutput, 3);
  module->SelectPowerUnit(8);  // beyond the table's eight rows
  EXPECT_EQ(module->SelectedPowerUnit, 2);

  module->SelectLightDimmer(0);
  EXPECT_TRUE(module->LightDimmerSelected);
  module->SelectLight(4);
  EXPECT_EQ(module->SelectedLight, 4);
  module->SelectLight(5);
  EXPECT_EQ(module->SelectedLight, 4);
  module->SelectPumpModule(0);
  module->SelectPump(-1);
  EXPECT_EQ(module->SelectedPump, 0);
  module->SelectPumpDimmer(0);
  module->SelectDimmedPump(-1);
  EXPECT_EQ(module->SelectedDimmedPump, -1);

  module->Disconnect();
  EXPECT_EQ(module->SelectedPowerUnit, 2);  // kept
  EXPECT_EQ(module->SelectedPowerUnitAddress, -1);
  EXPECT_FALSE(module->LightDimmerSelected);
  EXPECT_EQ(module->SelectedLightDimmer, -1);
}

TEST_F(SimSystemTest, NamesFallBackToTheDefaultLabelForADash) {
  Start();
  ASSERT_TRUE(module->Connect(3));
  EXPECT_EQ(module->MakeSensorLabel("-", 8), Text(txSensorLabel) + "09");
  EXPECT_EQ(module->MakeSensorLabel("-", 9), Text(txSensorLabel) + "10");
  EXPECT_EQ(module->MakePowerUnitLabel("Heaters", 11), Text(txPowerUnitLabel) + "12 - Heaters");
  EXPECT_EQ(module->MakePumpModuleLabel("-", 0), Text(txPumpModuleLabel) + "01");
  EXPECT_EQ(module->MakeLightDimmerLabel("-", 0), Text(txLightDimmerLabel) + "01");
  EXPECT_EQ(module->MakePumpDimmerLabel("-", 0), Text(txPumpDimmerLabel) + "01");

  module->SelectPowerUnit(1);
  EXPECT_EQ(module->GetSelectedPowerUnitName(), "Heaters");
  module->SetElementName(kPowerUnit2, 0, "-");
  EXPECT_EQ(module->GetSelectedPowerUnitName(), Text(txPowerUnitLabel) + "02");
  module->SetElementName(kPowerUnit2, 0, "");
  EXPECT_EQ(module->GetSelectedPowerUnitName(), "");
  module->SelectLightDimmer(0);
  EXPECT_EQ(module->GetSelectedLightDimmerName(), "Lights");
  module->SelectPumpModule(0);
  EXPECT_EQ(module->GetSelectedPumpModuleName(), "Dosing");
  module->SelectPumpDimmer(0);
  EXPECT_EQ(module->GetSelectedPumpDimmerName(), "Wave pumps");
  EXPECT_EQ(module->GetSelectedSensorName(), "");  // no sensor selected: no row matches
}

TEST_F(SimSystemTest, HardwareCodeOfTheMainUnitOrItsBootLoader) {
  Start();
  EXPECT_EQ(module->GetMasterHardwareCode(), -1);
  ASSERT_TRUE(module->Connect(0));
  EXPECT_EQ(module->GetMasterHardwareCode(), 1);
  module->Disconnect();
  EXPECT_EQ(module->GetMasterHardwareCode(), -1);

  // A main unit waiting in its boot loader says its code through its boot identity.
  Start([](qyl::sim::SimInstallation& i) { Device(i, kMainUnit).startsInBootLoader = true; });
  module->QylMsConnection->SetConnectionTimeout(0);  // nobody masters the line: take it at once
  module->QylMsConnection->SetMaxAddress(kPumpDimmer);
  module->QylMsConnection->SetAnswerEnumerationTimeout(5000);
  EXPECT_FALSE(module->Connect(0));
  ASSERT_TRUE(module->BootLoaders->Connect());
  EXPECT_EQ(module->GetMasterHardwareCode(), 1);
}

}  // namespace
