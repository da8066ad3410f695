// What the program asks of the desktop: open a document or an address with the handler the
// desktop has for it, and start a program of its own. The program uses the desktop's; tests
// install one that records what was asked.
#pragma once

#include <QString>
#include <QtGlobal>

namespace qyl {

class Shell {
 public:
  virtual ~Shell() = default;
  // A file path, or an address such as "https://..." or "mailto:...". False when nothing took it.
  virtual bool Open(const QString& target) = 0;
  // Starts the program without arguments in `folder`; its process id, 0 when it did not start.
  virtual qint64 Start(const QString& program, const QString& folder) = 0;
  // Ends a process this shell started; any other process id is left alone.
  virtual void Terminate(qint64 processId) = 0;
};

// The shell in use: the one installed last, else the desktop's.
Shell& CurrentShell();
// Installs a shell (not owned); null goes back to the desktop's.
void SetShell(Shell* shell);

}  // namespace qyl
