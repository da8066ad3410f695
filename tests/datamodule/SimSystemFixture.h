// The data module against the simulated controller system on a pty: the default installation,
// changed in code where a test needs another one, with the real bus and language libraries.
#pragma once

#include <QSet>
#include <cstdlib>
#include <functional>
#include <memory>

#include "DataModuleFixture.h"
#include "SimEngine.h"
#include "SimProfile.h"
#include "SimPty.h"
#include "TMsDevice.h"
#include "TTranslator.h"
#include "connection/TQylMsConnection.h"
#include "prompt/ScriptedPrompt.h"

class SimSystemTest : public DataModuleTest {
 protected:
  using Change = std::function<void(qylsim::SimInstallation&)>;

  // The installation with `change` applied, on a pty, and a module set to reach it.
  void Start(const Change& change = {}) {
    qylsim::ProfileResult profile = qylsim::LoadProfileFile(QYL_SOURCE_DIR "/sim/profiles/default.profile");
    ASSERT_TRUE(profile.ok) << profile.error;
    if (change) change(profile.installation);
    module.reset();  // an earlier installation goes in the order it was built backwards
    pty.reset();
    engine = std::make_unique<qylsim::SimEngine>(profile.installation);
    pty = std::make_unique<qylsim::SimPty>(*engine);
    setenv("QYLMSBUS_PORTS", pty->SlavePath().c_str(), 1);
    module = std::make_unique<TNauriDataModule>(host, dialogs);
    module->QylMsConnection->SetLibraryFolder(QStringLiteral(QYL_BIN_DIR));
    module->Translator->SetDllName(QStringLiteral(QYL_BIN_DIR "/KivLanguages.dll"));
    ASSERT_TRUE(module->Translator->LoadLanguageLibrary());
  }

  static qylsim::SimDevice& Device(qylsim::SimInstallation& installation, uint8_t address) {
    for (qylsim::SimDevice& device : installation.devices)
      if (device.address == address) return device;
    throw std::logic_error("no such device");
  }

  // Requests that read data items (by index) from a device.
  std::vector<qylsim::SimRequest> DataReads(uint8_t address) const {
    std::vector<qylsim::SimRequest> reads;
    for (const qylsim::SimRequest& r : engine->RequestLog())
      if (r.device == address && (r.command == 0x10 || r.command == 0x12)) reads.push_back(r);
    return reads;
  }

  QString Text(int id) const { return module->Translator->GetString(id); }

  qyl::ScriptedPrompt prompt;
  std::unique_ptr<qylsim::SimEngine> engine;
  std::unique_ptr<qylsim::SimPty> pty;
  std::unique_ptr<TNauriDataModule> module;
};

// Addresses of the default installation.
enum SimAddress : uint8_t {
  kMainUnit = 0, kPowerUnit1 = 1, kPowerUnit2 = 2, kSensors = 3, kPumps = 4, kSms = 5, kLights = 6,
  kEthernet = 7, kPumpDimmer = 8
};
