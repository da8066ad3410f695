// The outputs of the sensor page's programs.
#include "forms/devices/TSensorPage.h"
#include "ui_TSensorPage.h"

void TSensorPage::ConnectOutputControls() {}
void TSensorPage::FillProgramOutputs(TStringGrid&, int) {}
void TSensorPage::StringGridUsciteSensoreADrawCell(QPainter&, int, int, const QRect&, int) {}
bool TSensorPage::StringGridUsciteSensoreAKeyPress(int) { return false; }
void TSensorPage::PopupMenuSensorAPopup() {}
void TSensorPage::ActionSensorInsertExecute() {}
void TSensorPage::ActionSensorModifyExecute() {}
void TSensorPage::ActionSensorDeleteExecute() {}
void TSensorPage::ActionSensorDuplicateExecute() {}
