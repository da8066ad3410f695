// The programs of the sensor page.
#include "forms/devices/TSensorPage.h"
#include "ui_TSensorPage.h"

void TSensorPage::ConnectProgramControls() {}
void TSensorPage::TabControlProgSensoriAChange() {}
void TSensorPage::TabControlProgSensoriDChange() {}
void TSensorPage::EditRifDataChange(TNumericEditEx*, double&, double, bool&) {}
void TSensorPage::EditDeltaMinDataChange(TNumericEditEx*, double&, double, bool&) {}
void TSensorPage::RadioButtonRifClick() {}
void TSensorPage::ButtonModificaCurvaClick() {}
void TSensorPage::ShowReferenceMode() {}
void TSensorPage::ShowCurveMode() {}
void TSensorPage::TimeMaxProgChange() {}
void TSensorPage::ComboLivelloChange() {}
void TSensorPage::NumericMinProgExit() {}
void TSensorPage::ActionProgInsertExecute() {}
void TSensorPage::ActionProgDeleteExecute() {}
void TSensorPage::ActionProgDuplicateExecute() {}
void TSensorPage::ActionProgUnlockExecute() {}
void TSensorPage::TabControlProgSensoriDDrawTab(QPainter&, int, const QRect&, bool) {}
int TSensorPage::TabControlProgSensoriDGetImageIndex(int) const { return -1; }
