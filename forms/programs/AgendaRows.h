// The reminders of the agenda (Agenda with MessaggiAgendaStruct), without a window: the states of
// a row, the repeat interval in hours, days or months, and the order of the list.
#pragma once

#include <QString>

namespace qyl::programs {

inline constexpr int kMessageLength = 21;  // MessaggiAgendaStruct: Messaggio
inline constexpr int kMaxRepeatHours = 0x3FFF;

enum class AgendaRowState { Free, Listed, Hidden };
// A raw day 0 is free; a used row with a repeat of 0x4000 or more is neither listed nor free.
AgendaRowState AgendaState(int rawDay, int repeat);

// The repeat units of the dialog's list, in its order.
enum RepeatUnit { ruHours = 0, ruDays = 1, ruMonths = 2 };
int RepeatUnitHours(RepeatUnit unit);
// The unit's text id.
int RepeatUnitText(RepeatUnit unit);
struct RepeatInterval {
  int count = 0;
  RepeatUnit unit = ruHours;
};
// Hours in the largest unit that divides them: months (720 hours), days (24), else hours.
RepeatInterval SplitRepeat(int hours);
// The list's repeat column: "once", or the count and its unit.
QString RepeatText(int repeat);

// A reminder as the list orders it.
struct AgendaKey {
  int day = 0;
  int minute = 0;
  int row = 0;
};
// A strict order by date, minute, then row: -1 before, 1 after, 0 only for the same row.
int CompareAgendaKeys(const AgendaKey& first, const AgendaKey& second);

}  // namespace qyl::programs
