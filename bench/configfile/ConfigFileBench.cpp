// Saves and loads the whole configuration of the simulator's default installation and prints
// the CPU time of each. The data list is read once from the simulated devices; the downloads of
// the load are answered by the items' OnCustomDownloadData (skip), so the figures are the CPU
// time of the file work without the bus: document, zlib, cipher, file, check and matching.
// A second run does the same through the data module, with every handler of its file events
// bound: its custom data, the mapping checks and the progress rows. Only the mail texts the
// Ethernet module's reader writes still go over the (unpaced) line.
#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

#include "bench/common/BenchSimulator.h"
#include "bench/common/BenchInstallation.h"
#include "datamodule/TNauriDataModule.h"
#include "tests/support/NoWindows.h"
#include "configfile/ConfigFileReader.h"
#include "configfile/ConfigFileWriter.h"
#include "connection/TQylMsConnection.h"
#include "data/TMsDevice.h"
#include "bench/common/ThreadCpu.h"
#include "prompt/ScriptedPrompt.h"

namespace {

constexpr int kRounds = 21;
constexpr double kGoalMs = 50.0;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The fields of a structured item: numbers of 1 to 4 bytes, wider fields are texts.
void SetLayout(TMsBaseData& item, const qyl::sim::SimItem& simItem) {
  TMsStructure layout(nullptr);
  for (uint8_t width : simItem.fieldWidths) {
    TStructureItem* field = layout.Add();
    if (width <= 4) {
      field->SetDataType(static_cast<TMSDataType>(dtOneByte + width - 1));
    } else {
      field->SetDataType(dtString);
      field->SetArrayElements(width);
    }
  }
  item.SetStructData(layout);
}

// Saves and loads `rounds` times; false when one failed.
bool Measure(const std::function<bool()>& save, const std::function<bool()>& load, std::vector<double>& saves,
             std::vector<double>& loads) {
  for (int round = 0; round < kRounds; ++round) {
    const double start = ThreadCpuMs();
    if (!save()) return false;
    const double saved = ThreadCpuMs();
    if (!load()) return false;
    saves.push_back(saved - start);
    loads.push_back(ThreadCpuMs() - saved);
  }
  return true;
}

void Report(const char* what, const std::vector<double>& saves, const std::vector<double>& loads) {
  std::printf("%s save: %.2f ms CPU (median of %d, goal under %.0f ms)\n", what, Median(saves), kRounds, kGoalMs);
  std::printf("%s load: %.2f ms CPU (median of %d, goal under %.0f ms)\n", what, Median(loads), kRounds, kGoalMs);
}

// The data module on the default installation; its items' downloads skipped as above.
int RunThroughDataModule(const QString& path) {
  TBenchSimulator sim("default", false);
  qyl::ScriptedPrompt prompt;
  TNoWindows windows;
  TNauriDataModule module(windows, windows);
  module.QylMsConnection->SetLibraryFolder(QStringLiteral(QYL_BIN_DIR));
  if (!module.Connect(3)) return std::fprintf(stderr, "the data module did not connect\n"), 1;
  for (int t = 0; t < module.QylDataList->GetDeviceCount(); ++t) {
    TMsDevice* device = module.QylDataList->GetDevice(t);
    for (int k = 0; k < device->GetDataCount(); ++k)
      device->GetData(k)->OnCustomDownloadData = [](TMsBaseData*, TLoadOperation& operation) { operation = loSkip; };
  }
  std::vector<double> saves, loads;
  const bool ok = Measure([&] { return qyl::configfile::SaveToFile(*module.QylDataList, path); },
                          [&] { return module.LoadConfigurationFile(path); }, saves, loads);
  if (!ok || !prompt.Messages().isEmpty()) return std::fprintf(stderr, "data module: save or load failed\n"), 1;
  Report("data module", saves, loads);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Downloads of the load are skipped: the figures leave the bus out.
  TBenchInstallation bench(/*paced=*/false, [](TMsBaseData& item, const qyl::sim::SimItem& simItem) {
    if (simItem.structured()) SetLayout(item, simItem);
    item.OnCustomDownloadData = [](TMsBaseData*, TLoadOperation& operation) { operation = loSkip; };
  });
  if (!bench.Connect()) return 1;
  TQylDataList& list = bench.List;
  int instances = 0;
  for (int t = 0; t < list.GetDeviceCount(); ++t) {
    list.GetDevice(t)->InitData();
    instances += list.GetDevice(t)->GetDeviceCount();
  }

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("default.cfg"));
  std::vector<double> saves, loads;
  const bool ok = bench.Errors == 0 &&
                  Measure([&] { return qyl::configfile::SaveToFile(list, path); },
                          [&] { return qyl::configfile::LoadFromFile(list, path); }, saves, loads);
  if (!ok || bench.Errors != 0) {
    std::fprintf(stderr, "save or load failed (%d errors)\n", bench.Errors);
    return 1;
  }
  std::printf("device types %d, instances %d, file %lld bytes\n", list.GetDeviceCount(),
              instances, static_cast<long long>(QFileInfo(path).size()));
  Report("data list", saves, loads);
  return RunThroughDataModule(dir.filePath(QStringLiteral("module.cfg")));
}
