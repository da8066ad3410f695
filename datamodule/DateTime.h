// Dates and times as the controller system counts them: days since 30 December 1899 with the
// time of day as the fraction. Values before that day are not used.
#pragma once

#include <QDate>
#include <QDateTime>

using TDateTime = double;

inline constexpr TDateTime kUnixEpochDay = 25569;  // 1 January 1970

// Midnight of a date; 0 when the date does not exist.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hours, int minutes, int seconds, int milliseconds);
TDateTime FromQDate(const QDate& date);
// The local date and time as they stand, with no zone conversion.
TDateTime FromQDateTime(const QDateTime& dateTime);

TDateTime WholeDays(TDateTime value);  // midnight of its day
TDateTime TimeOfDay(TDateTime value);  // the fraction
QDate ToQDate(TDateTime value);
// The date and time, rounded to the nearest millisecond (a time that rounds up to midnight is
// midnight of the next day).
QDateTime ToQDateTime(TDateTime value);
// Milliseconds since midnight, rounded to the nearest millisecond.
int MillisecondsOfDay(TDateTime value);
// 1 Sunday .. 7 Saturday.
int DayOfWeek(TDateTime value);
