/*
 * Checks and completes telephone numbers by their characters alone; the validator applies the same
 * test to each change in an edit.
 */
#include "forms/programs/SmsNumbers.h"

#include <algorithm>

namespace qyl::programs {
namespace {

constexpr qsizetype kMinTestRecipient = 4;
constexpr qsizetype kMaxTestRecipient = 20;
constexpr qsizetype kMaxDigits = 20;

}  // namespace

// Empty text and a lone "+" pass, as all_of holds for no digits; otherwise typing could not begin.
bool IsNumberEntry(const QString& text) {
  const QStringView digits = text.startsWith(QLatin1Char('+')) ? QStringView(text).mid(1) : QStringView(text);
  return digits.size() <= kMaxDigits &&
         std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

QString StoredNumber(const QString& text) {
  return text.isEmpty() || text.startsWith(QLatin1Char('+')) ? text : QLatin1Char('+') + text;
}

bool IsTestRecipient(const QString& text) {
  if (text.size() < kMinTestRecipient || text.size() > kMaxTestRecipient || !text.startsWith(QLatin1Char('+')))
    return false;
  bool whole = false;
  // Twenty characters can still overflow: "+" and nineteen nines exceed the 64-bit range and are
  // refused.
  text.toLongLong(&whole);
  // toLongLong tolerates blanks at the ends, IsNumberEntry does not.
  return whole && IsNumberEntry(text);
}

QValidator::State NumberKeyFilter::validate(QString& input, int&) const {
  return IsNumberEntry(input) ? Acceptable : Invalid;
}

}  // namespace qyl::programs
