/*
 * Finds and edits lines by a linear search that stops at the first matching name, so a later
 * duplicate stays hidden until the earlier line is removed.
 */
#include "settings/NameValueList.h"

qsizetype NameValueList::IndexOfName(const QString& name) const {
  for (qsizetype i = 0; i < lines_.size(); ++i)
    if (NameOf(lines_[i]).compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QStringList NameValueList::Names() const {
  QStringList names;
  for (const QString& line : lines_) names.append(NameOf(line));
  return names;
}

QString NameValueList::Value(const QString& name) const {
  const qsizetype index = IndexOfName(name);
  return index < 0 ? QString() : ValueOf(lines_[index]);
}

void NameValueList::Set(const QString& name, const QString& value) {
  const qsizetype index = IndexOfName(name);
  if (index < 0)
    lines_.append(name + QLatin1Char('=') + value);
  else
    SetAt(index, value);
}

// The index must be valid. Removing a line moves the later ones down, so an index found before is
// stale afterwards.
void NameValueList::SetAt(qsizetype index, const QString& value) {
  if (value.isEmpty())
    lines_.removeAt(index);
  else
    lines_[index] = NameOf(lines_[index]) + QLatin1Char('=') + value;
}

void NameValueList::Remove(const QString& name) {
  const qsizetype index = IndexOfName(name);
  if (index >= 0) lines_.removeAt(index);
}
