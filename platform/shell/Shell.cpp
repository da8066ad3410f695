/*
 * Hands targets to the desktop's handler and starts detached programs, remembering their process
 * ids so that Terminate can tell its own from others. CurrentShell picks the installed shell on
 * each call.
 */
#include "shell/Shell.h"

#include <signal.h>

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QUrl>

namespace qyl {
namespace {

class DesktopShell final : public Shell {
 public:
  bool Open(const QString& target) override {
    // An absolute path becomes a file URL, so characters such as '#' stay part of the name.
    const QUrl url = QFileInfo(target).isAbsolute() ? QUrl::fromLocalFile(target) : QUrl(target);
    return QDesktopServices::openUrl(url);
  }

  qint64 Start(const QString& program, const QString& folder) override {
    qint64 processId = 0;
    if (!QProcess::startDetached(program, {}, folder, &processId)) return 0;
    started_.insert(processId);
    return processId;
  }

  void Terminate(qint64 processId) override {
    // Removing the id first makes a repeated call do nothing.
    if (started_.remove(processId)) ::kill(static_cast<pid_t>(processId), SIGKILL);
  }

 private:
  QSet<qint64> started_;
};

Shell* installed = nullptr;

}  // namespace

Shell& CurrentShell() {
  static DesktopShell desktop;
  return installed ? *installed : desktop;
}

void SetShell(Shell* shell) { installed = shell; }

}  // namespace qyl
