// The installation of sim/profiles/module-update.profile connected on a pty for the module update
// tests: restarts of the simulated devices are immediate and every device's items go back to
// their profile values after a transfer, so that only the restore brings changes back; the boot
// times are shortened; a prompt records the connection's settings and the progress form's step at
// every message.
#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>

#include "bus/QylBusWire.h"
#include "connection/TQylMsConnection.h"
#include "sim/SimProfile.h"
#include "tests/forms/support/PageFixture.h"
#include "update/FirmwareTransfer.h"
#include "update/ModuleFamilyUpdate.h"
#include "update/TFormAggiorna.h"
#include "update/UpdateFolders.h"

namespace qyl::test {

inline const QString kImages = QStringLiteral(QYL_TEST_IMAGES_DIR "/");
inline constexpr uint8_t kMainUnit = 0, kDensity = 3, kPumps1 = 4, kSms = 5, kEthernet = 7, kPumpDimmer = 8,
                         kPumps2 = 9, kSensor = 10;
inline constexpr int kBootTimeDivisor = 100;
inline constexpr int kHighestAddress = 12;

struct ConnectionAtMessage {
  int answerTimeout = 0;
  int bootTime = 0;
  int bootBaudRate = 0;
};

// The progress form's current step as a message finds it; closed once its mark replaced the
// current-step arrow.
struct StepAtMessage {
  int step = 0;
  bool closed = false;
  bool done = false;
};

// The progress form on the screen, if any.
inline TFormAggiorna* ShownProgressForm() {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* form = qobject_cast<TFormAggiorna*>(window); form && form->isVisible()) return form;
  return nullptr;
}

class RecordingPrompt final : public qyl::ScriptedPrompt {
 public:
  void ShowMessage(qyl::PromptIcon icon, const QString& text, const QString& caption) override {
    if (connection) seen.push_back({connection->AnswerTimeout(), connection->BootTime(), connection->BootBaudRate()});
    std::optional<StepAtMessage> step;
    if (const TFormAggiorna* form = ShownProgressForm()) {
      step = StepAtMessage{form->FCurrentStep, !form->findChild<QLabel*>(QStringLiteral("ImageCurrent"))->isVisibleTo(form),
                           form->FStepResult != 0};
    }
    steps.push_back(step);
    ScriptedPrompt::ShowMessage(icon, text, caption);
  }
  TQylMsConnection* connection = nullptr;
  std::vector<ConnectionAtMessage> seen;
  std::vector<std::optional<StepAtMessage>> steps;
};

class ModuleUpdateFixture : public PageFixture {
 protected:
  // prepare sets the simulated devices' contents before the program reads them.
  void StartModules(const Change& change = {}, const std::function<void(qyl::sim::SimEngine&)>& prepare = {}) {
    qyl::sim::ProfileResult profile = qyl::sim::LoadProfileFile(QYL_SOURCE_DIR "/sim/profiles/module-update.profile");
    ASSERT_TRUE(profile.ok) << profile.error;
    if (change) change(profile.installation);
    installation = profile.installation;
    engine = std::make_unique<qyl::sim::SimEngine>(installation);
    for (const qyl::sim::SimDevice& device : installation.devices) {
      engine->ChangeFaults(device.address, [](qyl::sim::SimFaults& f) {
        f.boot.restartMs = 0;
        f.boot.itemsBackToProfile = true;
      });
    }
    if (prepare) prepare(*engine);
    pty = std::make_unique<qyl::sim::SimPty>(*engine);
    setenv("QYLMSBUS_PORTS", pty->SlavePath().c_str(), 1);
    CreateModule();
    ASSERT_TRUE(module->Connect(3));
    module->SetRefreshMode(0);
    module->QylMsConnection->SetMaxAddress(kHighestAddress);  // searches end past the last device
    trace = std::make_unique<WriteTrace>(*engine, installation);
    qyl::update::SetBootTimeDivisor(kBootTimeDivisor);
    qyl::update::SetFirmwareFolder(firmware.path());
    recorder.connection = module->QylMsConnection;
  }
  void TearDown() override {
    qyl::update::SetBootTimeDivisor(1);
    qyl::update::SetFirmwareFolder({});
    QDir(firmware.path()).removeRecursively();
    QDir().mkpath(firmware.path());
    recorder.connection = nullptr;
    PageFixture::TearDown();
  }

  // A file of the firmware folder under that name: a copy of a built image, or empty.
  void AddPackage(const QString& name, const QString& builtImage = {}) {
    const QString path = QDir(firmware.path()).filePath(name);
    if (builtImage.isEmpty()) {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    } else {
      ASSERT_TRUE(QFile::copy(builtImage, path));
    }
  }
  size_t Records(uint8_t device) const { return engine->FirmwareRecords(device).size(); }
  bool EnteredBootLoader() const {
    const std::vector<qyl::sim::SimRequest> log = engine->RequestLog();
    return std::any_of(log.begin(), log.end(), [](const auto& r) { return r.subCode == qyl::wire::kSysEnterBoot; });
  }

  QTemporaryDir firmware;
  RecordingPrompt recorder;
};

}  // namespace qyl::test
