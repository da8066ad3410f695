// Texts kept as "name=value" lines, as the grid and its references keep their dialog texts.
#pragma once

#include <QString>
#include <QStringList>

namespace qyl::dormant {

// The value of the first line named `name`; empty when there is none.
inline QString MsgValue(const QStringList& lines, const QString& name) {
  const QString prefix = name + QLatin1Char('=');
  for (const QString& line : lines)
    if (line.startsWith(prefix)) return line.mid(prefix.size());
  return QString();
}

// The name of a "name=value" line (the whole line without "=").
inline QString MsgName(const QString& line) { return line.section(QLatin1Char('='), 0, 0); }

}  // namespace qyl::dormant
