// The sensor page inside the real main window: the sensor actions open the page, and filling every
// sensor and program writes nothing.
#include "forms/main/TFormMainKiv.h"
#include "tests/forms/devices/SensorPageFixture.h"
#include "ui_TFormMain.h"

namespace {

TEST_F(SensorPageTest, MainWindowSensorActionsOpenThePageWithoutWriting) {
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
  EXPECT_TRUE(Writes().empty());
  EXPECT_TRUE(prompt.Messages().isEmpty());
}

}  // namespace
