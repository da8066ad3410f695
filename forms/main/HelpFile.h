// Finding the user's manual of a language among the help files.
#pragma once

#include <QString>

namespace qyl::forms {

// The first file by name in `folder` named "iskiv", anything, "_", the language's first three
// letters as they stand, "_", one character and ".pdf", ignoring case; empty when there is none.
QString FindHelpFile(const QString& folder, const QString& languageName);

}  // namespace qyl::forms
