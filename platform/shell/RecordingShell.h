// A shell for tests: it records what it was asked to open, start and end, starts nothing and
// answers a start with the process id it is given. Installs itself for its lifetime.
#pragma once

#include <QList>
#include <QStringList>

#include "shell/Shell.h"

namespace qyl {

class RecordingShell final : public Shell {
 public:
  RecordingShell();
  ~RecordingShell() override;
  RecordingShell(const RecordingShell&) = delete;
  RecordingShell& operator=(const RecordingShell&) = delete;

  bool Open(const QString& target) override;
  qint64 Start(const QString& program, const QString& folder) override;
  void Terminate(qint64 processId) override { terminated.append(processId); }

  qint64 processId = 0;  // what the next start answers; 0: it fails
  QStringList opened;
  QStringList started;   // program, then folder, for each start
  QList<qint64> terminated;
};

}  // namespace qyl
