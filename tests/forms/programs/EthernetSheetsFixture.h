// The Ethernet page's periodic-mail, time-server and web-access sheets against the installation
// of sim/profiles/ethernet-sheets.profile: the main unit, which keeps the time, and the Ethernet
// module at address 7. The PC's clock stands at noon of 1 January 2026, as does the controller's.
#pragma once

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "bus/QylBusWire.h"
#include "datamodule/TimeEncodings.h"
#include "network/NetworkState.h"
#include "tests/forms/support/PageFixture.h"

// The PC as a test sets it: off line with no DNS server unless the test says otherwise.
class TestNetworkState final : public qyl::NetworkState {
 public:
  TestNetworkState() { qyl::SetNetworkState(this); }
  ~TestNetworkState() override { qyl::SetNetworkState(nullptr); }
  std::optional<QString> DnsServerAddress() override { return server; }
  bool IsOnLine() override { return onLine; }

  std::optional<QString> server;
  bool onLine = false;
};

class EthernetSheetsFixture : public qyl::test::PageFixture {
 protected:
  static constexpr uint8_t kEthernet = 7;

  TestNetworkState network;

  // Connected to the installation with `change` applied; the trace starts afterwards.
  void StartEthernet(const Change& change = {}) {
    profileName = "ethernet-sheets";
    Start(change);
    module->PcClockBase = FromQDateTime(clock.Now());
    module->ClockBase = module->PcClockBase;
  }

  static qyl::sim::SimDevice& Ethernet(qyl::sim::SimInstallation& system) {
    for (qyl::sim::SimDevice& device : system.devices)
      if (device.address == kEthernet) return device;
    throw std::runtime_error("no Ethernet module");
  }
  static qyl::sim::SimItem& EthernetItem(qyl::sim::SimInstallation& system, const std::string& name) {
    for (qyl::sim::SimItem& item : Ethernet(system).items)
      if (item.name == name) return item;
    throw std::runtime_error(name);
  }
  static void RemoveEthernetItem(qyl::sim::SimInstallation& system, const std::string& name) {
    std::erase_if(Ethernet(system).items, [&](const qyl::sim::SimItem& item) { return item.name == name; });
  }
  // The module's present bytes of an item of the profile.
  qyl::sim::Bytes Contents(const std::string& name) {
    return engine->ItemContents(kEthernet, EthernetItem(installation, name).serialCode);
  }
  // The writes of the item the module took, counted from the connection.
  long ItemWrites(const std::string& name) {
    const int serialCode = EthernetItem(installation, name).serialCode;
    const std::vector<qyl::sim::SimRequest> log = engine->RequestLog();
    return std::count_if(log.begin(), log.end(), [serialCode](const qyl::sim::SimRequest& request) {
      return request.device == kEthernet && request.item == serialCode &&
             (request.command == qyl::wire::kCmdWriteData || request.command == qyl::wire::kCmdWriteBlock);
    });
  }
  static std::vector<std::string> Lines(std::initializer_list<const char*> lines) {
    return {lines.begin(), lines.end()};
  }
};

// One sheet, filled once connected.
template <class Sheet>
class EthernetSheetTest : public EthernetSheetsFixture {
 protected:
  void Open(const Change& change = {}) {
    StartEthernet(change);
    sheet = std::make_unique<Sheet>(host, *module, place.get());
    sheet->FillSheet();
  }
  void TearDown() override {
    sheet.reset();
    PageFixture::TearDown();
  }
  auto& Form() { return sheet->Form(); }

  std::unique_ptr<Sheet> sheet;
};
