/*
 * Builds typed access and existence checks on the string operations that a subclass supplies.
 * Numbers and booleans travel as text through ReadString and WriteString, so a missing entry and
 * an unreadable one both end in the caller's default.
 */
#include "dormant/ini/TCustomIniFile.h"

#include <QLocale>
#include <optional>

#include "configfile/GeneralNumberFormat.h"

namespace {

// Gives nullopt for text that is no number or does not fit an int: "$1F" is 31, but "$FFFFFFFF"
// overflows.
std::optional<int> ParseInteger(const QString& text) {
  bool ok = false;
  int value = 0;
  if (text.startsWith(QLatin1Char('$')))
    value = text.mid(1).toInt(&ok, 16);
  else if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
    value = text.mid(2).toInt(&ok, 16);
  else
    value = text.toInt(&ok, 10);
  if (!ok) return std::nullopt;
  return value;
}

}  // namespace

// A section without lines counts as missing, because only the names in it are looked at.
bool TCustomIniFile::SectionExists(const QString& section) {
  QStringList names;
  ReadSection(section, &names);
  return !names.isEmpty();
}

bool TCustomIniFile::ValueExists(const QString& section, const QString& ident) {
  QStringList names;
  ReadSection(section, &names);
  return names.contains(ident, Qt::CaseInsensitive);
}

int TCustomIniFile::ReadInteger(const QString& section, const QString& ident, int def) {
  return ParseInteger(ReadString(section, ident, QString())).value_or(def);
}

void TCustomIniFile::WriteInteger(const QString& section, const QString& ident, int value) {
  WriteString(section, ident, QString::number(value));
}

double TCustomIniFile::ReadFloat(const QString& section, const QString& ident, double def) {
  QString text = ReadString(section, ident, QString());
  // Accepts both separators: under a comma system "1,5" becomes "1.5", and "1.5" stays as it is.
  text.replace(SystemDecimalSeparator(), QLatin1Char('.'));
  bool ok = false;
  const double value = QLocale::c().toDouble(text, &ok);
  return ok ? value : def;
}

void TCustomIniFile::WriteFloat(const QString& section, const QString& ident, double value) {
  WriteString(section, ident, FormatGeneralNumber(value, SystemDecimalSeparator()));
}

bool TCustomIniFile::ReadBool(const QString& section, const QString& ident, bool def) {
  // Any nonzero integer is true; a word such as "true" does not parse and gives the default.
  return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const QString& section, const QString& ident, bool value) {
  WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}
