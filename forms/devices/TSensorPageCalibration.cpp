// The calibration of the sensor page's analog sensor.
#include <QToolButton>

#include "forms/devices/SensorCalibration.h"
#include "forms/devices/TSensorPage.h"
#include "ui_TSensorPage.h"

void TSensorPage::ConnectCalibrationControls() {
  // The button takes its enabled state from the action, so the page refreshes that switch
  // calibration on or off need not touch the button.
  ui_->ButtonCalibrazione->setDefaultAction(ui_->ActionSensorCalibration);
  connect(ui_->ActionSensorCalibration, &QAction::triggered, this, &TSensorPage::ActionSensorCalibrationExecute);
}

void TSensorPage::ActionSensorCalibrationExecute() { qyl::devices::RunSensorCalibration(DataModule(), this); }
