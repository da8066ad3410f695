// The ini parsed into sections of lines, with every operation of TCustomIniFile on them; the
// memory buffer and the disk file load into it and write it back.
#pragma once

#include <QList>

#include "dormant/ini/TCustomIniFile.h"

class TIniSections : public TCustomIniFile {
 public:
  QString ReadString(const QString& section, const QString& ident, const QString& def) override;
  void WriteString(const QString& section, const QString& ident, const QString& value) override;
  void ReadSection(const QString& section, QStringList* names) override;
  void ReadSections(QStringList* sections) override;
  void ReadSections(const QString& prefix, QStringList* sections) override;
  void ReadSectionValues(const QString& section, QStringList* lines) override;
  void EraseSection(const QString& section) override;
  void DeleteKey(const QString& section, const QString& ident) override;

  // Clears, then parses the lines: trimmed; empty lines, comments (";") and lines before the
  // first section dropped; "[name]" opens a section; a name=value line keeps its value as it is.
  void SetStrings(const QStringList& lines);
  // Appends each section's "[name]", its lines and an empty line.
  void GetStrings(QStringList* out) const;
  void Clear();
  // Appends a section, even one whose name exists (lookups find the first).
  QStringList& AddSection(const QString& name);
  // Writes GetStrings to a file, each line ended by CR LF, atomically; false when that failed.
  bool SaveToFile(const QString& fileName) const;
  bool GetCaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool on) { caseSensitive_ = on; }

  bool Modified = false;

 protected:
  // The text of GetStrings as 8-bit characters, each line ended by CR LF.
  QByteArray Text() const;

 private:
  struct Section {
    QString name;
    QStringList lines;
  };
  Qt::CaseSensitivity Sensitivity() const { return caseSensitive_ ? Qt::CaseSensitive : Qt::CaseInsensitive; }
  Section* Find(const QString& name);
  qsizetype LineOf(const Section& section, const QString& ident) const;

  QList<Section> sections_;
  bool caseSensitive_ = false;
};

// The 8-bit lines of a text, split at CR, LF or CR LF; a 0 byte ends the text.
QStringList SplitIniLines(const QByteArray& text);
