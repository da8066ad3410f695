// The calibration of the sensor page's analog sensor.
#include "forms/devices/TSensorPage.h"
#include "ui_TSensorPage.h"

void TSensorPage::ConnectCalibrationControls() {}
void TSensorPage::ActionSensorCalibrationExecute() {}
