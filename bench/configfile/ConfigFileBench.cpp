// Saves and loads the whole configuration of the simulator's default installation and prints
// the CPU time of each. The data list is read once from the simulated devices; the downloads of
// the load are answered by the items' OnCustomDownloadData (skip), so the figures are the CPU
// time of the file work without the bus: document, zlib, cipher, file, check and matching.
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "bench/common/BenchInstallation.h"
#include "configfile/ConfigFileReader.h"
#include "configfile/ConfigFileWriter.h"
#include "data/TMsDevice.h"

namespace {

constexpr int kRounds = 21;
constexpr double kGoalMs = 50.0;

double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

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

}  // namespace

int main() {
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
  bool ok = bench.Errors == 0;
  for (int round = 0; round < kRounds && ok; ++round) {
    const double start = ThreadCpuMs();
    ok = qyl::configfile::SaveToFile(list, path);
    const double saved = ThreadCpuMs();
    ok = ok && qyl::configfile::LoadFromFile(list, path);
    const double loaded = ThreadCpuMs();
    saves.push_back(saved - start);
    loads.push_back(loaded - saved);
  }
  if (!ok || bench.Errors != 0) {
    std::fprintf(stderr, "save or load failed (%d errors)\n", bench.Errors);
    return 1;
  }
  std::printf("device types %d, instances %d, file %lld bytes\n", list.GetDeviceCount(),
              instances, static_cast<long long>(QFileInfo(path).size()));
  std::printf("save: %.2f ms CPU (median of %d, goal under %.0f ms)\n", Median(saves), kRounds,
              kGoalMs);
  std::printf("load: %.2f ms CPU (median of %d, goal under %.0f ms)\n", Median(loads), kRounds,
              kGoalMs);
  return 0;
}
