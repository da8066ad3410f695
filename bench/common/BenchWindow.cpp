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

TBenchWindow::TBenchWindow() : Module(Link, Link) {
  Module.Translator->SetDllName(QStringLiteral(QYL_BIN_DIR "/KivLanguages.dll"));
  Module.Translator->LoadLanguageLibrary();
  qyl::SetTextSource(Module.Translator);
  Module.QylRegistryData->SetIntData("AutoDetectPort", 0);
  Module.QylRegistryData->SetIntData("Port", 0);
  Module.QylMsConnection->SetLibraryFolder(QStringLiteral(QYL_BIN_DIR));
  Window = std::make_unique<TFormMainKiv>(Module);
}

TBenchWindow::~TBenchWindow() {
  Window.reset();
  qyl::SetTextSource(nullptr);
}

bool TBenchWindow::Connect() {
  QEventLoop splashTime;
  QTimer::singleShot(kSplashMs, &splashTime, &QEventLoop::quit);
  splashTime.exec();
  Window->ActionConnettiExecute();
  return Module.IsConnected();
}
