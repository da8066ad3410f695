/*
 * Derives the declarations of a data list from a simulated installation and connects the two. The
 * constructor starts the simulator, publishes its terminal's path, sets up the connection and then
 * declares the types; Connect joins the bus first and connects each type afterwards. Errors
 * reported by the list at any point add up in one counter, which callers check themselves.
 */
#include "bench/common/BenchInstallation.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "bench/common/BenchSimulator.h"
#include "data/TMsDevice.h"

namespace {

qyl::sim::SimInstallation DefaultInstallation() {
  qyl::sim::SimInstallation installation = LoadBenchProfile("default");
  installation.master.silent = true;  // the PC takes the line: joining is not measured
  return installation;
}

void DeclareTypes(const qyl::sim::SimInstallation& installation, TQylDataList& list,
                  const TBenchInstallation::ItemSetup& setupItem) {
  std::map<uint16_t, TMsDevice*> types;
  for (const qyl::sim::SimDevice& device : installation.devices) {
    // A reference into the map: null at the first device of a model, then filled, so later devices
    // of that model extend the same type.
    TMsDevice*& type = types[device.model];
    if (!type) {
      type = list.AddDevice(
          std::make_unique<TMsDevice>(QStringLiteral("Model%1").arg(device.model)));
      type->SetModel(device.model);
    }
    for (const qyl::sim::SimItem& simItem : device.items) {
      // Devices of one model may hold different items, and the type gets their union: codes 1, 2
      // and then 2, 3 declare 1, 2, 3.
      bool declared = false;
      for (int k = 0; k < type->GetDataCount(); ++k)
        declared |= type->GetData(k)->SerialCode() == simItem.serialCode;
      if (declared) continue;
      auto* item = type->AddNewData(QString::fromStdString(simItem.name));
      item->SetSerialCode(simItem.serialCode);
      item->SetAutoDetect(true);
      if (setupItem) setupItem(*item, simItem);
    }
  }
}

}  // namespace

// The engine is built from the installation and the terminal from the engine, so the members must
// stay declared in this order.
TBenchInstallation::TBenchInstallation(bool paced, const ItemSetup& setupItem)
    : Installation(DefaultInstallation()),
      Engine(Installation),
      Pty(Engine, qyl::sim::SimPty::Options{paced}) {
  setenv("QYLMSBUS_PORTS", Pty.SlavePath().c_str(), 1);
  Connection.SetLibraryFolder(QStringLiteral(QYL_BIN_DIR));
  Connection.SetConnectionTimeout(0);
  Connection.SetAnswerTimeout(500);
  Connection.SetAnswerEnumerationTimeout(100);
  int maxAddress = 0;
  for (const qyl::sim::SimDevice& device : Installation.devices)
    maxAddress = std::max<int>(maxAddress, device.address);
  Connection.SetMaxAddress(maxAddress);
  List.SetConnection(&Connection);
  List.OnError = [this](TDataComponent*, TMsComponentErrorCode, uint32_t, uint8_t&) { ++Errors; };
  DeclareTypes(Installation, List, setupItem);
}

bool TBenchInstallation::Connect() {
  if (!Connection.ConnectToBus()) {
    std::fprintf(stderr, "could not join the simulated bus\n");
    return false;
  }
  for (int t = 0; t < List.GetDeviceCount(); ++t) List.GetDevice(t)->Connect();
  return true;
}
