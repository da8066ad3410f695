// Which devices and program kinds the connected system has, and the clock refresh they set.
#include "tests/datamodule/SimSystemFixture.h"

namespace {

using qyl::sim::SimInstallation;

std::vector<bool> Presence(TNauriDataModule& m) {
  return {m.HasPowerUnits(),  m.HasPumpModules(), m.HasLightDimmers(), m.HasPumpDimmers(),
          m.HasEthernetModule(), m.HasSmsModule(), m.HasXYPrograms(),   m.HasSequences(),
          m.HasFunctionKeys()};
}

TEST_F(SimSystemTest, TheDefaultInstallationHasEveryKindAndNothingOnceDisconnected) {
  Start();
  EXPECT_EQ(Presence(*module), std::vector<bool>(9, false));
  ASSERT_TRUE(module->Connect(3));
  EXPECT_EQ(Presence(*module), std::vector<bool>(9, true));
  // Sensor rows of types 0 to 3 sit at address 3.
  for (int type = 0; type < 8; ++type) EXPECT_EQ(module->HasSensorType(type), type <= 3) << type;
  EXPECT_EQ(module->GetPowerUnitDefinition(0, 0), kPowerUnit1);
  EXPECT_EQ(module->GetPowerUnitDefinition(1, 0), kPowerUnit2);
  EXPECT_EQ(module->GetPowerUnitDefinition(1, 1), 4);  // outputs
  EXPECT_EQ(module->ClockSyncPeriod, 20000);
  module->Disconnect();
  EXPECT_EQ(Presence(*module), std::vector<bool>(9, false));
  EXPECT_FALSE(module->HasSensorType(0));
}

// Definition rows at address 255 (or any address the identifier table does not reach) are empty.
TEST_F(SimSystemTest, WithoutOutputsPumpsOrControlledSensorsTheClockIsResynchronisedOften) {
  Start([](SimInstallation& i) {
    for (qyl::sim::SimItem& item : Device(i, kMainUnit).items) {
      if (item.serialCode == 10 || item.serialCode == 29) std::fill(item.contents.begin(), item.contents.end(), 255);
      if (item.serialCode == 11) {  // one level sensor, at an address beyond the identifier table
        std::fill(item.contents.begin(), item.contents.end(), 255);
        item.contents[0] = 2, item.contents[1] = 3;
        item.contents[3] = 1, item.contents[4] = 40;
      }
    }
  });
  ASSERT_TRUE(module->Connect(3));
  EXPECT_FALSE(module->HasPowerUnits());
  EXPECT_FALSE(module->HasPumpModules());
  EXPECT_TRUE(module->HasSensorType(2));
  EXPECT_FALSE(module->HasSensorType(1));
  EXPECT_FALSE(module->HasXYPrograms());
  EXPECT_TRUE(module->HasLightDimmers());
  EXPECT_EQ(module->ClockSyncPeriod, 3000);
}

}  // namespace
