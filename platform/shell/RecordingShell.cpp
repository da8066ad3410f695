/*
 * Appends each request to public lists for a test to read, and answers Start with the processId
 * set beforehand.
 */
#include "shell/RecordingShell.h"

namespace qyl {

RecordingShell::RecordingShell() { SetShell(this); }

RecordingShell::~RecordingShell() { SetShell(nullptr); }

bool RecordingShell::Open(const QString& target) {
  opened.append(target);
  return true;
}

qint64 RecordingShell::Start(const QString& program, const QString& folder) {
  started << program << folder;
  return processId;
}

}  // namespace qyl
