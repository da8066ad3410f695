/*
 * Formats a date and time by a pattern of letter runs in either case, with names and separators
 * taken from the default QLocale. FormatDateTime walks the pattern once: each pass takes a quoted
 * text, a run of one letter or a single character, appends its result and moves on by what it
 * used. The last letter seen is remembered to tell minutes from months.
 */
#include "DateTimeFormat.h"

#include <QLocale>

namespace qylforms {
namespace {

// The first character between the fields of a locale format, e.g. "/" of "dd/MM/yyyy".
QChar FirstSeparator(const QString& format, QChar fallback) {
  // Letters, quotes and spaces are skipped, so "HH 'h' mm" has no separator and gives the
  // fallback.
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
    // Quote marks are kept, so a quoted t survives; "HH:mm:ss t" becomes "HH:mm:ss" after
    // trimming.
    if (!quoted && c == u't') continue;
    kept += c;
  }
  return kept.trimmed();
}

// The width is a minimum: 7 at width 2 gives 07, 12 at width 1 stays 12.
QString Padded(int value, int width) { return QString::number(value).rightJustified(width, u'0'); }

// The length of the run of `letter` (either case) that starts at `at`.
qsizetype RunLength(const QString& pattern, qsizetype at) {
  const QChar letter = pattern[at].toLower();
  qsizetype end = at;
  while (end < pattern.size() && pattern[end].toLower() == letter) ++end;
  return end - at;
}

}  // namespace

QChar DateSeparator() { return FirstSeparator(QLocale().dateFormat(QLocale::ShortFormat), u'/'); }

QChar TimeSeparator() { return FirstSeparator(QLocale().timeFormat(QLocale::ShortFormat), u':'); }

QString FormatDateTime(const QString& pattern, const QDateTime& value) {
  const QLocale locale;
  const QDate date = value.date();
  const QTime time = value.time();
  QString text;
  QChar lastField;
  for (qsizetype at = 0; at < pattern.size();) {
    const QChar c = pattern[at];
    if (c == u'"' || c == u'\'') {
      const qsizetype close = pattern.indexOf(c, at + 1);
      // Without a closing quote the rest of the pattern is literal. lastField is left alone, so
      // hh'h'mm still gives minutes.
      const qsizetype end = close < 0 ? pattern.size() : close;
      text += pattern.mid(at + 1, end - at - 1);
      at = end + 1;
      continue;
    }
    const QChar field = c.toLower();
    const qsizetype run = RunLength(pattern, at);
    qsizetype used = run;
    switch (field.unicode()) {
      case u'd':
        // A longer run is used in parts: seven d's give the long date and then the day number.
        used = std::min<qsizetype>(run, 6);
        if (used <= 2) text += Padded(date.day(), int(used));
        else if (used <= 4) text += locale.dayName(date.dayOfWeek(), used == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
        else text += locale.toString(date, used == 5 ? QLocale::ShortFormat : QLocale::LongFormat);
        break;
      case u'm':
        // In hh:mm the colon leaves lastField at h, so mm is minutes; in dd/mm, or with three or
        // more letters, it is the month.
        if (lastField == u'h' && run <= 2) {
          text += Padded(time.minute(), int(run));
        } else {
          used = std::min<qsizetype>(run, 4);
          if (used <= 2) text += Padded(date.month(), int(used));
          else text += locale.monthName(date.month(), used == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
        }
        break;
      case u'y':
        used = std::min<qsizetype>(run, 4);
        text += used <= 2 ? Padded(date.year() % 100, 2) : Padded(date.year(), 4);
        break;
      case u'h':
      case u'n':
      case u's': {
        used = std::min<qsizetype>(run, 2);
        const int number = field == u'h' ? time.hour() : field == u'n' ? time.minute() : time.second();
        text += Padded(number, int(used));
        break;
      }
      case u't':
        used = std::min<qsizetype>(run, 2);
        text += used == 1 ? locale.toString(time, QLocale::ShortFormat)
                          : locale.toString(time, LongTimeFormat(locale));
        break;
      case u'c':
        used = 1;
        text += locale.toString(date, QLocale::ShortFormat);
        // Exactly midnight adds no time, so such a value shows as a date alone.
        if (time != QTime(0, 0)) text += u' ' + locale.toString(time, LongTimeFormat(locale));
        break;
      case u'/':
        used = 1;
        text += DateSeparator();
        break;
      case u':':
        used = 1;
        text += TimeSeparator();
        break;
      default:
        used = 1;
        text += c;
        break;
    }
    // A letter that is merely copied counts too: in "hh x mm" the x makes mm the month.
    if (field.isLetter()) lastField = field;
    at += used;
  }
  return text;
}

}  // namespace qylforms
