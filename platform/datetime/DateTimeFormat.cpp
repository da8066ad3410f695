#include "datetime/DateTimeFormat.h"

#include <QLocale>
#include <algorithm>

namespace qyl::forms {
namespace {

// The first character between the fields of a locale format, e.g. "/" of "dd/MM/yyyy".
QChar FirstSeparator(const QString& format, QChar fallback) {
  for (const QChar c : format)
    if (!c.isLetter() && c != u'\'' && !c.isSpace()) return c;
  return fallback;
}

// The locale's long time without its time zone, which a time of day does not have.
QString LongTimeFormat(const QLocale& locale) {
  const QString format = locale.timeFormat(QLocale::LongFormat);
  QString kept;
  bool quoted = false;
  for (const QChar c : format) {
    if (c == u'\'') quoted = !quoted;
    if (!quoted && c == u't') continue;
    kept += c;
  }
  return kept.trimmed();
}

QString Padded(int value, qsizetype width) {
  return QString::number(value).rightJustified(width, u'0');
}

QLocale::FormatType Form(bool shortForm) {
  return shortForm ? QLocale::ShortFormat : QLocale::LongFormat;
}

// The length of the run of `letter` (either case) that starts at `at`.
qsizetype RunLength(const QString& pattern, qsizetype at) {
  const QChar letter = pattern[at].toLower();
  qsizetype end = at;
  while (end < pattern.size() && pattern[end].toLower() == letter) ++end;
  return end - at;
}

// Appends the field that `run` letters `field` (lower case) stand for, after the letter field
// `lastField`; returns how many of the letters it took, 0 for a letter that is no field.
qsizetype AppendField(QString& text, QChar field, qsizetype run, QChar lastField,
                      const QDateTime& value, const QLocale& locale) {
  const QDate date = value.date();
  const QTime time = value.time();
  switch (field.unicode()) {
    case u'd':
      run = std::min<qsizetype>(run, 6);
      if (run <= 2) text += Padded(date.day(), run);
      else if (run <= 4) text += locale.dayName(date.dayOfWeek(), Form(run == 3));
      else text += locale.toString(date, Form(run == 5));
      return run;
    case u'm':
      if (lastField == u'h' && run <= 2) {
        text += Padded(time.minute(), run);
        return run;
      }
      run = std::min<qsizetype>(run, 4);
      if (run <= 2) text += Padded(date.month(), run);
      else text += locale.monthName(date.month(), Form(run == 3));
      return run;
    case u'y':
      run = std::min<qsizetype>(run, 4);
      text += run <= 2 ? Padded(date.year() % 100, 2) : Padded(date.year(), 4);
      return run;
    case u'h':
    case u'n':
    case u's': {
      const int number =
          field == u'h' ? time.hour() : field == u'n' ? time.minute() : time.second();
      run = std::min<qsizetype>(run, 2);
      text += Padded(number, run);
      return run;
    }
    case u't':
      run = std::min<qsizetype>(run, 2);
      text += run == 1 ? locale.toString(time, QLocale::ShortFormat)
                       : locale.toString(time, LongTimeFormat(locale));
      return run;
    case u'c':
      text += locale.toString(date, QLocale::ShortFormat);
      if (time != QTime(0, 0)) text += u' ' + locale.toString(time, LongTimeFormat(locale));
      return 1;
    default:
      return 0;
  }
}

}  // namespace

QChar DateSeparator() { return FirstSeparator(QLocale().dateFormat(QLocale::ShortFormat), u'/'); }

QChar TimeSeparator() { return FirstSeparator(QLocale().timeFormat(QLocale::ShortFormat), u':'); }

QString FormatDateTime(const QString& pattern, const QDateTime& value) {
  const QLocale locale;
  QString text;
  QChar lastField;
  for (qsizetype at = 0; at < pattern.size();) {
    const QChar c = pattern[at];
    if (c == u'"' || c == u'\'') {
      const qsizetype close = pattern.indexOf(c, at + 1);
      const qsizetype end = close < 0 ? pattern.size() : close;
      text += pattern.mid(at + 1, end - at - 1);
      at = end + 1;
    } else if (c == u'/' || c == u':') {
      text += c == u'/' ? DateSeparator() : TimeSeparator();
      ++at;
    } else if (c.isLetter()) {
      const QChar field = c.toLower();
      const qsizetype run = RunLength(pattern, at);
      const qsizetype used = AppendField(text, field, run, lastField, value, locale);
      if (used == 0) text += c;
      at += std::max<qsizetype>(used, 1);
      lastField = field;
    } else {
      text += c;
      ++at;
    }
  }
  return text;
}

}  // namespace qyl::forms
