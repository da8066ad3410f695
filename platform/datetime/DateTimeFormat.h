// Dates and times as the pages write them, with the patterns of the forms' own format language:
//   d dd         day of month, without / with a leading zero
//   ddd dddd     short / long day name
//   ddddd dddddd short / long date of the locale
//   m mm         month (minute right after an hour), without / with a leading zero
//   mmm mmmm     short / long month name
//   yy yyyy      two-digit / four-digit year
//   h hh n nn s ss  hour (0-23), minute, second, without / with a leading zero
//   t tt         short / long time of the locale
//   c            short date, then the long time unless the value is midnight
//   / :          the locale's date and time separators
//   "x" 'x'      text as it stands
// Letters are matched in either case; any other character stands for itself.
#pragma once

#include <QChar>
#include <QDateTime>
#include <QString>

namespace qyl::forms {

QChar DateSeparator();
QChar TimeSeparator();
QString FormatDateTime(const QString& pattern, const QDateTime& value);

}  // namespace qyl::forms
