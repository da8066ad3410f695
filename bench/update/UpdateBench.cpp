// The controller update and the language upload against the simulated main unit of
// sim/profiles/controller-update.profile, the simulator paced at the real line rate (run it with
// QT_QPA_PLATFORM=offscreen). Each compares the wall time with the time the exchanged bytes need
// on the line (LineBytes.h) plus the fixed waits the update makes: the 2000 ms before the boot
// loader is looked for and 10 ms per language between its offset table and its strings. The
// boot loader's restart is the simulator's own (0 here); the bus library sleeps no boot time, as
// the controller is in its boot loader before the transfer and is not resynchronised after it.
//   (1) the whole update: 64 KiB of firmware text, the configuration written back, two languages;
//   (2) the two languages alone: seconds per KiB of language area written and wall / line.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/common/BenchSimulator.h"
#include "bench/common/LineBytes.h"
#include "connection/TQylMsConnection.h"
#include "data/TMsDevice.h"
#include "datamodule/TNauriDataModule.h"
#include "prompt/ScriptedPrompt.h"
#include "tests/support/NoWindows.h"
#include "tests/update/DialogScript.h"
#include "texts/TextSource.h"
#include "translator/TTranslator.h"
#include "update/ControllerUpdate.h"
#include "update/LanguageProgramming.h"

namespace {

constexpr double kBootLoaderEntryWait = 2.0;
constexpr double kLanguagePause = 0.010;
constexpr int kLanguages = 2;
constexpr uint16_t kLanguageArea = 5;

class BenchHost final : public TControllerUpdateHost {
 public:
  BenchHost(TNauriDataModule& module, TDataModuleHost& moduleHost, QString folder)
      : module_(module), moduleHost_(moduleHost), folder_(std::move(folder)) {}
  void DisconnectSystem() override { module_.Disconnect(); }
  void ShowDisconnectedPage() override {}
  QString ConfigurationFolder() const override { return folder_; }
  QString ConfigurationExtension() const override { return QStringLiteral("vzd"); }
  void ButtonDataPCClick(QObject*) override {}
  bool ProgramLanguages(int formerLanguage, bool keepVersion, TFormAggiorna* progress) override {
    return TLanguageProgramming(module_, moduleHost_).ProgramLanguages(formerLanguage, keepVersion, progress);
  }

 private:
  TNauriDataModule& module_;
  TDataModuleHost& moduleHost_;
  QString folder_;
};

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void AcceptLanguageDialogs(DialogScript& script) {
  script.Then([](QDialog* languages) { languages->accept(); });
  script.Then([](QDialog* current) { current->accept(); });
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  TBenchSimulator sim("controller-update", true);
  sim.Engine.ChangeFaults(0, [](qyl::sim::SimFaults& f) { f.boot.restartMs = 0; });

  QTemporaryDir folder;
  const QString package = QDir(folder.path()).filePath(QStringLiteral("UpdateKivMA#001007_L01.dll"));
  if (!QFile::copy(QStringLiteral(QYL_TEST_PACKAGES_DIR "/Good0107.dll"), package))
    return std::printf("no test package: build the target test_update_packages\n"), 1;

  qyl::ScriptedPrompt prompt;
  TNoWindows windows;
  TNauriDataModule module(windows, windows);
  module.QylMsConnection->SetLibraryFolder(QStringLiteral(QYL_BIN_DIR));
  module.Translator->SetDllName(QStringLiteral(QYL_BIN_DIR "/KivLanguages.dll"));
  module.Translator->LoadLanguageLibrary();
  qyl::SetTextSource(module.Translator);
  if (!module.Connect(3)) return std::printf("connect failed\n"), 1;
  module.SetRefreshMode(0);
  DialogScript script;

  // (2) The languages alone.
  sim.Engine.ClearRequestLog();
  module.SetUpdatePackagePath(package);
  AcceptLanguageDialogs(script);
  auto start = std::chrono::steady_clock::now();
  const bool programmed = TLanguageProgramming(module, windows).ProgramLanguages(0, true, nullptr);
  double wall = Seconds(start);
  auto log = sim.Engine.RequestLog();
  size_t areaBytes = 0;
  for (const qyl::sim::SimRequest& request : log)
    if (request.item == kLanguageArea) areaBytes += request.length;
  double line = static_cast<double>(LineBytes(sim.Installation, log)) / kLineBytesPerSecond + kLanguages * kLanguagePause;
  std::printf("languages: %s, %zu bytes of language area, %zu requests\n", programmed ? "programmed" : "FAILED",
              areaBytes, log.size());
  std::printf("  wall %.2f s, %.2f s per KiB; line with its waits %.2f s; wall / line = %.3f (goal at most 1.2)\n",
              wall, wall * 1024 / static_cast<double>(areaBytes), line, wall / line);

  // (1) The whole controller update.
  sim.Engine.ClearRequestLog();
  module.SetUpdatePackagePath(package);
  AcceptLanguageDialogs(script);
  BenchHost host(module, windows, folder.path());
  start = std::chrono::steady_clock::now();
  TControllerUpdate(module, host).ActionProgrammaExecute();
  wall = Seconds(start);
  log = sim.Engine.RequestLog();
  line = static_cast<double>(LineBytes(sim.Installation, log)) / kLineBytesPerSecond + kBootLoaderEntryWait +
         kLanguages * kLanguagePause;
  const bool updated = !prompt.Messages().isEmpty() && prompt.Messages().back().text == qyl::Text(55) &&
                       sim.Engine.FirmwareRecords(0).size() > 0;
  std::printf("controller update: %s, %zu firmware records, %zu requests\n", updated ? "done" : "FAILED",
              sim.Engine.FirmwareRecords(0).size(), log.size());
  std::printf("  wall %.2f s; line with its waits %.2f s; wall / line = %.3f (goal at most 1.2)\n", wall, line,
              wall / line);
  qyl::SetTextSource(nullptr);
  return programmed && updated ? 0 : 1;
}
