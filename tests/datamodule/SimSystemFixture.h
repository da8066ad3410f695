// The data module against the simulated controller system on a pty: the default installation,
// changed in code where a test needs another one, with the real bus and language libraries.
#pragma once

#include <QSet>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <memory>

#include "tests/datamodule/DataModuleFixture.h"
#include "sim/SimEngine.h"
#include "sim/SimProfile.h"
#include "sim/SimPty.h"
#include "data/TMsDevice.h"
#include "translator/TTranslator.h"
#include "connection/TQylMsConnection.h"
#include "prompt/ScriptedPrompt.h"

class SimSystemTest : public DataModuleTest {
 protected:
  using Change = std::function<void(qyl::sim::SimInstallation&)>;

  // The installation with `change` applied, on a pty, and a module set to reach it.
  void Start(const Change& change = {}) {
    qyl::sim::ProfileResult profile = qyl::sim::LoadProfileFile(QYL_SOURCE_DIR "/sim/profiles/default.profile");
    ASSERT_TRUE(profile.ok) << profile.error;
    if (change) change(profile.installation);
    module.reset();  // an earlier installation goes in the order it was built backwards
    pty.reset();
    engine = std::make_unique<qyl::sim::SimEngine>(profile.installation);
    pty = std::make_unique<qyl::sim::SimPty>(*engine);
    setenv("QYLMSBUS_PORTS", pty->SlavePath().c_str(), 1);
    module = std::make_unique<TNauriDataModule>(host, dialogs);
    module->QylMsConnection->SetLibraryFolder(QStringLiteral(QYL_BIN_DIR));
    module->Translator->SetDllName(QStringLiteral(QYL_BIN_DIR "/KivLanguages.dll"));
    ASSERT_TRUE(module->Translator->LoadLanguageLibrary());
  }

  static qyl::sim::SimDevice& Device(qyl::sim::SimInstallation& installation, uint8_t address) {
    for (qyl::sim::SimDevice& device : installation.devices)
      if (device.address == address) return device;
    throw std::logic_error("no such device");
  }

  // Requests that read data items (by index) from a device.
  std::vector<qyl::sim::SimRequest> DataReads(uint8_t address) const {
    std::vector<qyl::sim::SimRequest> reads;
    for (const qyl::sim::SimRequest& r : engine->RequestLog())
      if (r.device == address && (r.command == 0x10 || r.command == 0x12)) reads.push_back(r);
    return reads;
  }

  QString Text(int id) const { return module->Translator->GetString(id); }

  // What the event loop runs once an operation has returned, until the abort after a lost link has
  // shown its report and had the host disconnect.
  bool RunIdleWork() { return QTest::qWaitFor([this] { return !module->CommunicationAborted; }, kIdleWaitMs); }
  static constexpr int kIdleWaitMs = 10000;

  qyl::ScriptedPrompt prompt;
  std::unique_ptr<qyl::sim::SimEngine> engine;
  std::unique_ptr<qyl::sim::SimPty> pty;
  std::unique_ptr<TNauriDataModule> module;
};

// Addresses of the default installation.
enum SimAddress : uint8_t {
  kMainUnit = 0, kPowerUnit1 = 1, kPowerUnit2 = 2, kSensors = 3, kPumps = 4, kSms = 5, kLights = 6,
  kEthernet = 7, kPumpDimmer = 8
};
