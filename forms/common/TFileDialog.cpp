/*
 * Runs a file dialog from settings kept in an object. Execute copies them into a request, passes
 * it to the prompt service and stores the chosen name and filter, so the next call starts from the
 * last choice.
 */
#include "forms/common/TFileDialog.h"

#include <QStringList>

#include "prompt/PromptService.h"

TFileDialog::TFileDialog(const QString& name, Kind kind, QObject* owner) : QObject(owner), kind_(kind) {
  setObjectName(name);
}

bool TFileDialog::Execute() {
  qyl::FileDialogRequest request;
  request.kind = kind_ == Save ? qyl::FileDialogRequest::Save : qyl::FileDialogRequest::Open;
  request.title = Title;
  request.filter = qyl::forms::QtFileFilter(Filter);
  request.filterIndex = FilterIndex;
  request.folder = InitialDir;
  request.defaultSuffix = DefaultExt;
  request.fileName = FileName;
  const qyl::FileDialogAnswer chosen = qyl::Prompt().AskFileName(request);
  // An empty name means no choice was made; returning here keeps the earlier name and filter.
  if (chosen.fileName.isEmpty()) return false;
  FileName = chosen.fileName;
  FilterIndex = chosen.filterIndex;
  return true;
}

namespace qyl::forms {

QString QtFileFilter(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList entries;
  // Parts are read in pairs, so three parts give one entry and the third is left out.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
    entries << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
  }
  return entries.join(QStringLiteral(";;"));
}

}  // namespace qyl::forms
