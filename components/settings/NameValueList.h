// An ordered list of "name=value" lines. A name is the text before the first "="; names are
// compared without regard to case.
#pragma once

#include <QString>
#include <QStringList>

class NameValueList {
 public:
  const QStringList& Lines() const { return lines_; }
  void SetLines(QStringList lines) { lines_ = std::move(lines); }
  int Count() const { return static_cast<int>(lines_.size()); }

  static QString NameOf(const QString& line) { return line.section(QLatin1Char('='), 0, 0); }
  static QString ValueOf(const QString& line) { return line.section(QLatin1Char('='), 1); }

  QStringList Names() const;
  qsizetype IndexOfName(const QString& name) const;
  QString Value(const QString& name) const;
  // Absent: appends name=value (also for an empty value). Present: sets the value; an empty
  // value removes the line.
  void Set(const QString& name, const QString& value);
  // Sets the value of the line at index; an empty value removes the line.
  void SetAt(qsizetype index, const QString& value);
  void Remove(const QString& name);

 private:
  QStringList lines_;
};
