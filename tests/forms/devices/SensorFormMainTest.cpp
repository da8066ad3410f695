// The sensor page inside the real main window: the sensor actions open the page, and filling every
// sensor and program writes nothing but the clearing of a flood program's maximum time.
#include "forms/main/TFormMainKiv.h"
#include "tests/forms/devices/SensorPageFixture.h"
#include "ui_TFormMain.h"

namespace {

TEST_F(SensorPageTest, MainWindowSensorActionsOpenThePageWritingOnlyTheFloodCorrection) {
  Start();
  TFormMainKiv window(*module);
  clock.Advance(3000);
  window.FirstIdle();
  TSensorPage& sensors = *window.SensorPage;
  for (QAction* action : {window.Form().ActionTemperatura, window.Form().ActionLivello, window.Form().ActionPh,
                          window.Form().ActionRedox, window.Form().ActionConducibilita, window.Form().ActionDensita,
                          window.Form().ActionAllagamento}) {
    action->setEnabled(true);
    action->trigger();
    EXPECT_EQ(window.Form().PageControl->currentWidget(), window.Form().TabSensori);
    ASSERT_EQ(sensors.Form().TreeViewSensori->topLevelItemCount(), 1) << action->objectName().toStdString();
    for (QTabBar* tabs : {sensors.Form().TabControlProgSensoriA, sensors.Form().TabControlProgSensoriD})
      for (int tab = 0; tab < tabs->count(); ++tab) tabs->setCurrentIndex(tab);
  }
  EXPECT_EQ(Writes(), Lines({"MainUnit ProgrammiUscite[5] TempoMaxAttivazione=0"}));
  EXPECT_TRUE(prompt.Messages().isEmpty());
}

// The refresh tick's lock flag reaches the unlock action only for the level sensor the page shows.
TEST_F(SensorPageTest, TheTickLockFlagTurnsUnlockForTheShownLevelSensorOnly) {
  Start();
  TFormMainKiv window(*module);
  clock.Advance(3000);
  window.FirstIdle();
  window.Form().ActionLivello->setEnabled(true);
  window.Form().ActionLivello->trigger();
  TSensorPage& sensors = *window.SensorPage;
  ASSERT_EQ(sensors.Form().PageControlSensori->currentWidget(), sensors.Form().TabSensoreLivello);
  const QAction& unlock = *sensors.Form().ActionProgUnlock;
  ASSERT_FALSE(unlock.isEnabled());
  window.ShowSensorValue(1, false, true);
  EXPECT_TRUE(unlock.isEnabled());
  window.ShowSensorValue(1, false, false);
  EXPECT_FALSE(unlock.isEnabled());

  const int shown = qyl::forms::NodeData(sensors.Form().TreeViewSensori->currentItem());
  module->SelectSensor(shown == 0 ? 1 : 0);
  window.ShowSensorValue(1, false, true);
  EXPECT_FALSE(unlock.isEnabled());
  module->SelectSensor(shown);
  window.Form().PageControl->setCurrentWidget(window.Form().TabData);
  window.ShowSensorValue(1, false, true);
  EXPECT_FALSE(unlock.isEnabled());
}

}  // namespace
