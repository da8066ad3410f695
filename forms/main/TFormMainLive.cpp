// What the data module's refresh tick hands to the live views. The device and module pages show
// these values; until they exist the window takes them and shows nothing.
#include "forms/main/TFormMain.h"

void TFormMain::ShowSensorValue(int, bool, bool) {}
void TFormMain::ShowPumpStates(const int*, int) {}
void TFormMain::ShowLightDimmerStates(const int*, const int*, int, int) {}
void TFormMain::ShowPumpDimmerStates(const int*, const int*, int) {}
void TFormMain::ShowOutputStates(const int*, int) {}
void TFormMain::StepTestSms() {}

// The save waits while the main timer has not yet written the file it fixed.
bool TFormMain::SaveWaitsForSmsData() { return members_.FSaveState == 1; }
