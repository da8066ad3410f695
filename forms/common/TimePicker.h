// The time pickers of the program dialogs: their display formats and whole seconds in and out.
#pragma once

#include <QString>

class QTimeEdit;

namespace qyl::forms {

// "12h:30m", "05m:20s" and "01h:02m:03s", with the locale's time separator.
QString HoursMinutesFormat();
QString MinutesSecondsFormat();
QString HoursMinutesSecondsFormat();

// Seconds of the day shown by the picker; 24 hours or more show as 23:59:59.
void SetPickerSeconds(QTimeEdit& picker, int seconds);
int PickerSeconds(const QTimeEdit& picker);

}  // namespace qyl::forms
