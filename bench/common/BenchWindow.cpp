/*
 * Runs the real main window against a simulator port. Construction prepares the data module before
 * the window is made, because the window is built on it; Connect then triggers the window's own
 * connect action.
 */
#include "bench/common/BenchWindow.h"

#include <QEventLoop>
#include <QTimer>
#include <cstdlib>

#include "connection/TQylMsConnection.h"
#include "settings/TQylRegistryData.h"
#include "texts/TextSource.h"
#include "translator/TTranslator.h"

namespace {

constexpr int kSplashMs = 3100;

}  // namespace

TBenchWindow::SettingsFolder::SettingsFolder() {
  setenv("XDG_CONFIG_HOME", folder.path().toUtf8().constData(), 1);
}

void PrepareForSimulator(TNauriDataModule& module) {
  module.Translator->SetDllName(QStringLiteral(QYL_BIN_DIR "/KivLanguages.dll"));
  module.Translator->LoadLanguageLibrary();
  qyl::SetTextSource(module.Translator);
  module.QylRegistryData->SetIntData("AutoDetectPort", 0);
  module.QylRegistryData->SetIntData("Port", 0);
  module.QylMsConnection->SetLibraryFolder(QStringLiteral(QYL_BIN_DIR));
}

TBenchWindow::TBenchWindow() : Module(Link, Link) {
  PrepareForSimulator(Module);
  Window = std::make_unique<TFormMainKiv>(Module);
}

TBenchWindow::~TBenchWindow() {
  // The window refers to the module, so it goes first; the text source is cleared while the module
  // still exists.
  Window.reset();
  qyl::SetTextSource(nullptr);
}

bool TBenchWindow::Connect() {
  // A local event loop, not a sleep, so timers and window events are still handled during the
  // wait.
  QEventLoop splashTime;
  QTimer::singleShot(kSplashMs, &splashTime, &QEventLoop::quit);
  splashTime.exec();
  Window->ActionConnettiExecute();
  return Module.IsConnected();
}
