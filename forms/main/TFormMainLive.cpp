// What the data module's refresh tick hands to the live views. The device and module pages show
// these values; until they exist the window takes them and shows nothing.
#include "forms/devices/TSensorPage.h"
#include "forms/main/TFormMain.h"
#include "forms/main/TSystemViewPage.h"
#include "forms/programs/TSmsPage.h"
#include "prompt/PromptService.h"

void TFormMain::ShowSensorValue(int raw, bool alarm, bool locked) {
  SystemViewPage->ShowSensorValue(raw, alarm, locked);
  SensorPage->ShowSensorLock(locked);
}
void TFormMain::ShowPumpStates(const int* states, int pumpCount) { SystemViewPage->ShowPumpStates(states, pumpCount); }
void TFormMain::ShowLightDimmerStates(const int* flags, const int* levels, int lightCount, int moonCount) {
  SystemViewPage->ShowLightDimmerStates(flags, levels, lightCount, moonCount);
}
void TFormMain::ShowPumpDimmerStates(const int* flags, const int* levels, int pumpCount) {
  SystemViewPage->ShowPumpDimmerStates(flags, levels, pumpCount);
}
void TFormMain::ShowOutputStates(const int* states, int maxOutputs) {
  SystemViewPage->ShowOutputStates(states, maxOutputs);
}
// The SMS test's next step may report a failure: it waits while another box is open.
void TFormMain::StepTestSms() {
  if (qyl::OpenPromptCount() == 0) SmsPage->StepTestSms();
}

// The save waits while the main timer has not yet written the file it fixed.
bool TFormMain::SaveWaitsForSmsData() { return members_.FSaveState == 1; }
