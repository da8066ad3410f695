// Saves and loads the whole configuration of the simulator's default installation and prints
// the CPU time of each. The data list is read once from the simulated devices; the downloads of
// the load are answered by the items' OnCustomDownloadData (skip), so the figures are the CPU
// time of the file work without the bus: document, zlib, cipher, file, check and matching.
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <vector>

#include "ConfigFileReader.h"
#include "ConfigFileWriter.h"
#include "SimEngine.h"
#include "SimProfile.h"
#include "SimPty.h"
#include "TMsBaseData.h"
#include "TMsDevice.h"
#include "TQylDataList.h"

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
void SetLayout(TMsBaseData& item, const qylsim::SimItem& simItem) {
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

// One device type per model, declaring every item its devices hold.
void DeclareTypes(const qylsim::SimInstallation& installation, TQylDataList& list) {
  std::map<uint16_t, TMsDevice*> types;
  for (const qylsim::SimDevice& device : installation.devices) {
    TMsDevice*& type = types[device.model];
    if (!type) {
      type = new TMsDevice(QStringLiteral("Model%1").arg(device.model), &list);
      type->SetModel(device.model);
    }
    for (const qylsim::SimItem& simItem : device.items) {
      bool declared = false;
      for (int k = 0; k < type->GetDataCount(); ++k)
        declared |= type->GetData(k)->SerialCode() == simItem.serialCode;
      if (declared) continue;
      auto* item = new TMsBaseData(QString::fromStdString(simItem.name), type);
      item->SetSerialCode(simItem.serialCode);
      item->SetAutoDetect(true);
      if (simItem.structured()) SetLayout(*item, simItem);
      item->OnCustomDownloadData = [](TMsBaseData*, TLoadOperation& operation) {
        operation = loSkip;
      };
    }
  }
}

}  // namespace

int main() {
  qylsim::ProfileResult profile =
      qylsim::LoadProfileFile(QYL_SOURCE_DIR "/sim/profiles/default.profile");
  if (!profile.ok) {
    std::fprintf(stderr, "default profile: %s\n", profile.error.c_str());
    return 1;
  }
  qylsim::SimInstallation installation = profile.installation;
  installation.master.silent = true;
  qylsim::SimEngine engine(installation);
  qylsim::SimPty pty(engine);
  setenv("QYLMSBUS_PORTS", pty.SlavePath().c_str(), 1);

  TQylMsConnection connection;
  connection.SetLibraryFolder(QStringLiteral(QYL_BIN_DIR));
  connection.SetConnectionTimeout(0);
  connection.SetAnswerTimeout(500);
  connection.SetAnswerEnumerationTimeout(100);
  int maxAddress = 0;
  for (const qylsim::SimDevice& device : installation.devices)
    maxAddress = std::max<int>(maxAddress, device.address);
  connection.SetMaxAddress(maxAddress);
  TQylDataList list;
  list.SetConnection(&connection);
  int errors = 0;
  list.OnError = [&](TDataComponent*, TMsComponentErrorCode, uint32_t, uint8_t&) { ++errors; };
  DeclareTypes(installation, list);
  if (!connection.ConnectToBus()) {
    std::fprintf(stderr, "could not join the simulated bus\n");
    return 1;
  }
  int instances = 0;
  for (int t = 0; t < list.GetDeviceCount(); ++t) {
    list.GetDevice(t)->Connect();
    list.GetDevice(t)->InitData();
    instances += list.GetDevice(t)->GetDeviceCount();
  }

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("default.cfg"));
  std::vector<double> saves, loads;
  bool ok = errors == 0;
  for (int round = 0; round < kRounds && ok; ++round) {
    const double start = ThreadCpuMs();
    ok = ConfigFile::SaveToFile(list, path);
    const double saved = ThreadCpuMs();
    ok = ok && ConfigFile::LoadFromFile(list, path);
    const double loaded = ThreadCpuMs();
    saves.push_back(saved - start);
    loads.push_back(loaded - saved);
  }
  if (!ok || errors != 0) {
    std::fprintf(stderr, "save or load failed (%d errors)\n", errors);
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
