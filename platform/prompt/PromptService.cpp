/*
 * Keeps the prompt service in use and the count of open prompts, and supplies the fallback answers
 * for services that implement only messages and questions. It also works out file suffixes from
 * filter texts.
 */
#include "prompt/PromptService.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include "prompt/MessageBoxPrompt.h"

namespace qyl {
namespace {
// Neither variable is guarded by a lock, so both are meant for one thread.
PromptService* installed = nullptr;
int openPrompts = 0;
}

PromptButton PromptService::AskWithDefault(PromptIcon icon, const QString& text, const QString& caption,
                                           unsigned buttons, PromptButton) {
  return Ask(icon, text, caption, buttons);
}

FileDialogAnswer PromptService::AskFileName(const FileDialogRequest& request) { return {{}, request.filterIndex}; }

QString SuffixForFilter(const FileDialogRequest& request, int filterIndex) {
  const QStringList filters = request.filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
  if (filterIndex < 0 || filterIndex >= filters.size()) return request.defaultSuffix;
  // "Pictures (*.bmp *.jpg)": the first pattern in the parentheses.
  static const QRegularExpression firstPattern(QStringLiteral("\\(\\*\\.([^*?\\[\\] ()]+)[ )]"));
  // "Pictures (*.bmp *.jpg)" gives "bmp"; "All (*.*)" does not match, because a wildcard is no
  // extension, and gets the default.
  const QRegularExpressionMatch match = firstPattern.match(filters[filterIndex]);
  return match.hasMatch() ? match.captured(1) : request.defaultSuffix;
}

QString WithSuffix(const QString& fileName, const QString& suffix) {
  // Only the last part of the path is searched for a dot: "a.b/report" gets the suffix, "notes.v2"
  // does not.
  if (fileName.isEmpty() || suffix.isEmpty() || QFileInfo(fileName).fileName().contains(QLatin1Char('.')))
    return fileName;
  return fileName + QLatin1Char('.') + suffix;
}

bool PromptService::AskText(const QString&, const QString&, QString&) { return false; }
int PromptService::RunDialog(QDialog&) { return 0; }

PromptService& Prompt() {
  // Built on the first call and kept until the program ends.
  static MessageBoxPrompt messageBoxes;
  return installed ? *installed : messageBoxes;
}

void SetPromptService(PromptService* service) { installed = service; }

// A count instead of a flag, because a dialog can open another: closing the inner one goes from 2
// to 1.
OpenPrompt::OpenPrompt() { ++openPrompts; }
OpenPrompt::~OpenPrompt() { --openPrompts; }
int OpenPromptCount() { return openPrompts; }

}  // namespace qyl
