// An ini file as the older items use it: sections of name=value lines. Implementations provide
// the string operations; integers, floats, booleans and ValueExists are built on them.
#pragma once

#include <QString>
#include <QStringList>

class TCustomIniFile {
 public:
  virtual ~TCustomIniFile() = default;

  virtual QString ReadString(const QString& section, const QString& ident, const QString& def) = 0;
  virtual void WriteString(const QString& section, const QString& ident, const QString& value) = 0;
  virtual void ReadSection(const QString& section, QStringList* names) = 0;
  virtual void ReadSections(QStringList* sections) = 0;
  virtual void ReadSections(const QString& prefix, QStringList* sections) = 0;
  virtual void ReadSectionValues(const QString& section, QStringList* lines) = 0;
  virtual void EraseSection(const QString& section) = 0;
  virtual void DeleteKey(const QString& section, const QString& ident) = 0;
  // Writes the data back to where it came from; false when that failed.
  virtual bool UpdateFile() = 0;

  bool SectionExists(const QString& section);
  bool ValueExists(const QString& section, const QString& ident);
  // Decimal, or hexadecimal after "$" or "0x"; the default for anything else.
  int ReadInteger(const QString& section, const QString& ident, int def);
  void WriteInteger(const QString& section, const QString& ident, int value);
  // With the system's decimal separator; the default for anything else.
  double ReadFloat(const QString& section, const QString& ident, double def);
  void WriteFloat(const QString& section, const QString& ident, double value);
  bool ReadBool(const QString& section, const QString& ident, bool def);
  void WriteBool(const QString& section, const QString& ident, bool value);
};
