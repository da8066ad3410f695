/*
 * Matches the sorted file names of a folder against a pattern built from the language name.
 */
#include "forms/main/HelpFile.h"

#include <QDir>
#include <QRegularExpression>

namespace qyl::forms {

QString FindHelpFile(const QString& folder, const QString& languageName) {
  // For "English" this accepts "iskiv_v2_eng_1.pdf".
  const QRegularExpression manual(
      QStringLiteral("^iskiv.*_%1_.\\.pdf$").arg(QRegularExpression::escape(languageName.left(3))),
      QRegularExpression::CaseInsensitiveOption);
  const QDir help(folder);
  for (const QString& name : help.entryList(QDir::Files, QDir::Name))
    if (manual.match(name).hasMatch()) return help.filePath(name);
  return {};
}

}  // namespace qyl::forms
