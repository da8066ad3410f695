// The controller update against the simulated main unit of sim/profiles/controller-update.profile
// on a pty, with update packages the build makes: the whole run in its order, the configuration
// written back over firmware that starts from its defaults, the old-firmware rule, and every
// failure with its code, bad packages refused before the controller hears anything.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "bus/QylBusWire.h"
#include "connection/TQylMsConnection.h"
#include "data/TMsDevice.h"
#include "data/TQylDataList.h"
#include "sim/SimProfile.h"
#include "tests/forms/support/PageFixture.h"
#include "tests/update/DialogScript.h"
#include "update/ControllerUpdate.h"
#include "update/LanguageProgramming.h"
#include "update/SystemUpdateCheck.h"
#include "update/TFormAggiorna.h"
#include "update/UpdateFolders.h"
#include "update/UpdatePackages.h"

namespace {

using qyl::sim::Bytes;

const QString kPackages = QStringLiteral(QYL_TEST_PACKAGES_DIR "/");
constexpr uint8_t kMainUnit = 0;
constexpr uint16_t kLinguaAttuale = 7, kOffsetMarea = 13, kDutyContrast = 26, kDutyBrightness = 27;
constexpr uint16_t kOldKeys = 31, kKeyNames = 33, kNewKeys = 42, kLanguageVersion = 55;
constexpr uint16_t kLanguageArea = 5, kCharSet = 9;

// The window's side, as the main window gives it.
class TestUpdateHost final : public TControllerUpdateHost {
 public:
  explicit TestUpdateHost(TNauriDataModule& module, TDataModuleHost& moduleHost)
      : module_(module), moduleHost_(moduleHost) {}
  void DisconnectSystem() override {
    ++disconnects;
    module_.UnloadUpdatePackage();
  }
  void ShowDisconnectedPage() override { ++disconnectedPages; }
  QString ConfigurationFolder() const override { return configurations; }
  QString ConfigurationExtension() const override { return QStringLiteral("vzd"); }
  void ButtonDataPCClick(QObject*) override { ++clockSets; }
  bool ProgramLanguages(int formerLanguage, bool keepVersion, TFormAggiorna* progress) override {
    languageCalls.push_back({formerLanguage, keepVersion});
    return TLanguageProgramming(module_, moduleHost_).ProgramLanguages(formerLanguage, keepVersion, progress);
  }

  QString configurations;
  int disconnects = 0;
  int disconnectedPages = 0;
  int clockSets = 0;
  std::vector<std::pair<int, bool>> languageCalls;

 private:
  TNauriDataModule& module_;
  TDataModuleHost& moduleHost_;
};

class ControllerUpdateTest : public qyl::test::PageFixture {
 protected:
  // The main unit connected; before the program reads it, some items are set away from their
  // profile values, so that only the restore brings them back after the transfer.
  // inBootLoader: the main unit waits in its boot loader, found as the boot-loader search of the
  // hidden menu entry finds it.
  void StartUpdate(const Change& change = {}, bool inBootLoader = false) {
    qyl::sim::ProfileResult profile =
        qyl::sim::LoadProfileFile(QYL_SOURCE_DIR "/sim/profiles/controller-update.profile");
    ASSERT_TRUE(profile.ok) << profile.error;
    if (change) change(profile.installation);
    profile.installation.devices.front().startsInBootLoader = inBootLoader;
    installation = profile.installation;
    engine = std::make_unique<qyl::sim::SimEngine>(installation);
    engine->ChangeFaults(kMainUnit, [](qyl::sim::SimFaults& f) {
      f.boot.restartMs = 0;
      f.boot.itemsBackToProfile = true;
    });
    engine->SetItemContents(kMainUnit, kOffsetMarea, {99, 0});
    Bytes names(64, 0);
    std::copy_n("Pump", 4, names.begin());
    engine->SetItemContents(kMainUnit, kKeyNames, names);
    pty = std::make_unique<qyl::sim::SimPty>(*engine);
    setenv("QYLMSBUS_PORTS", pty->SlavePath().c_str(), 1);
    CreateModule();
    if (inBootLoader) {
      // Nobody masters the line: the program takes it at once, and waits for the master again once
      // the new firmware runs.
      TQylMsConnection& connection = *module->QylMsConnection;
      const int connectionTimeout = connection.ConnectionTimeout();
      connection.SetConnectionTimeout(0);
      ASSERT_FALSE(module->Connect(3));
      connection.SetConnectionTimeout(connectionTimeout);
      qyl::update::FindBootLoaders(*module, moduleHost, false);
      ASSERT_EQ(module->BootLoaders->GetDeviceCount(), 1);
    } else {
      ASSERT_TRUE(module->Connect(3));
    }
    module->SetRefreshMode(0);
    trace = std::make_unique<qyl::test::WriteTrace>(*engine, installation);
    qyl::update::SetFirmwareFolder(firmware.path());
    updateHost = std::make_unique<TestUpdateHost>(*module, moduleHost);
    updateHost->configurations = configurations.path();
    before = Contents();
  }
  void TearDown() override {
    qyl::update::SetFirmwareFolder({});
    updateHost.reset();
    PageFixture::TearDown();
  }

  QString Package(const char* built, const QString& name = QStringLiteral("UpdateKivMA#001007_L01.dll")) {
    const QString path = QDir(firmware.path()).filePath(name);
    QFile::remove(path);
    EXPECT_TRUE(QFile::copy(kPackages + built, path));
    return path;
  }
  void Run() { TControllerUpdate(*module, *updateHost).ActionProgrammaExecute(); }

  std::map<uint16_t, Bytes> Contents() const {
    std::map<uint16_t, Bytes> contents;
    for (const qyl::sim::SimItem& item : installation.devices.front().items)
      contents[item.serialCode] = engine->ItemContents(kMainUnit, item.serialCode);
    return contents;
  }
  // Where the first system command or item write at or after from lies in the request log; -1 none.
  int FirstCommand(int subCode, int from = 0) const {
    const std::vector<qyl::sim::SimRequest> log = engine->RequestLog();
    for (size_t i = static_cast<size_t>(from); i < log.size(); ++i)
      if (log[i].subCode == subCode) return static_cast<int>(i);
    return -1;
  }
  int FirstWrite(uint16_t item, int from = 0) const {
    const std::vector<qyl::sim::SimRequest> log = engine->RequestLog();
    for (size_t i = static_cast<size_t>(from); i < log.size(); ++i)
      if (log[i].item == item && (log[i].command == qyl::wire::kCmdWriteData || log[i].command == qyl::wire::kCmdWriteBlock))
        return static_cast<int>(i);
    return -1;
  }
  // The two language dialogs answered with what they offer: both languages, the former one current.
  void AcceptLanguageDialogs() {
    script.Then([](QDialog* languages) { languages->accept(); });
    script.Then([](QDialog* current) { current->accept(); });
  }
  bool ProgressFormOpen() const {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](QWidget* w) { return qobject_cast<TFormAggiorna*>(w); });
  }

  void ExpectFullRun(uint8_t versionLo);

  QTemporaryDir firmware;
  QTemporaryDir configurations;
  std::unique_ptr<TestUpdateHost> updateHost;
  std::map<uint16_t, Bytes> before;
  DialogScript script;
};

// A whole update of a controller whose firmware version is 1.versionLo.
void ControllerUpdateTest::ExpectFullRun(uint8_t versionLo) {
  StartUpdate([versionLo](qyl::sim::SimInstallation& installation) {
    installation.devices.front().versionLo = versionLo;
  });
  module->SetUpdatePackagePath(Package("Good0107.dll"));
  TQylMsConnection& connection = *module->QylMsConnection;
  const int answerTimeout = connection.AnswerTimeout();
  AcceptLanguageDialogs();
  Run();
  ASSERT_TRUE(script.Done());

  // Only the closing message, and the system stays connected.
  ASSERT_EQ(prompt.Messages().size(), 1);
  EXPECT_EQ(prompt.Messages().back().text, Text(55));
  EXPECT_EQ(updateHost->disconnects, 0);
  EXPECT_TRUE(module->IsConnected());
  EXPECT_EQ(updateHost->disconnectedPages, 1);
  EXPECT_EQ(module->RefreshMode, 1);
  EXPECT_FALSE(ProgressFormOpen());

  // In order: the language invalidated and stored, the boot loader, every record, the
  // configuration written back and stored, the clock, then the languages.
  const int invalidated = FirstWrite(kLinguaAttuale);
  ASSERT_GE(invalidated, 0);
  EXPECT_EQ(engine->RequestLog()[invalidated].payload.back(), 255);
  const int stored = FirstCommand(qyl::wire::kSysStoreChanges, invalidated);
  const int bootLoader = FirstCommand(qyl::wire::kSysEnterBoot, stored);
  const int restored = FirstWrite(kOffsetMarea, bootLoader);
  const int storedAgain = FirstCommand(qyl::wire::kSysStoreChanges, restored);
  const int languages = FirstWrite(kLanguageArea, storedAgain);
  EXPECT_LT(invalidated, stored);
  EXPECT_LT(stored, bootLoader);
  EXPECT_LT(bootLoader, restored);
  EXPECT_LT(restored, storedAgain);
  EXPECT_LT(storedAgain, languages);
  EXPECT_EQ(updateHost->clockSets, 1);
  const std::vector<qyl::sim::SimFirmwareRecord> records = engine->FirmwareRecords(kMainUnit);
  ASSERT_FALSE(records.empty());
  EXPECT_TRUE(std::all_of(records.begin(), records.end(), [](const auto& r) { return r.accepted; }));
  EXPECT_TRUE(std::count(clock.Waits().begin(), clock.Waits().end(), 2000u) == 1);

  // The items as they were, the function keys in the new format, the duties by firmware.
  const std::map<uint16_t, Bytes> after = Contents();
  for (const auto& [code, contents] : before) {
    if (code == kLanguageArea || (code >= 6 && code <= 9) || code == 36 || code == kDutyContrast ||
        code == kDutyBrightness || code == kNewKeys)
      continue;
    EXPECT_EQ(after.at(code), contents) << "item " << code;
  }
  EXPECT_EQ(after.at(kOffsetMarea), (Bytes{99, 0}));
  EXPECT_EQ(after.at(kNewKeys).size(), 12u);
  EXPECT_EQ(Bytes(after.at(kNewKeys).begin(), after.at(kNewKeys).begin() + 6), (Bytes{1, 5, 0, 2, 10, 0}));
  EXPECT_EQ(after.at(kOldKeys), before.at(kOldKeys));
  const Bytes duties = versionLo < 0x14 ? Bytes{50} : Bytes{35};
  EXPECT_EQ(after.at(kDutyContrast), duties);
  EXPECT_EQ(after.at(kDutyBrightness), versionLo < 0x14 ? Bytes{50} : Bytes{80});
  EXPECT_EQ(after.at(kLanguageVersion), before.at(kLanguageVersion));
  EXPECT_EQ(after.at(kLinguaAttuale), Bytes{1});  // the former language, chosen again
  EXPECT_EQ(updateHost->languageCalls, (std::vector<std::pair<int, bool>>{{1, true}}));

  EXPECT_TRUE(QDir(configurations.path()).isEmpty());
  EXPECT_EQ(connection.AnswerTimeout(), answerTimeout);
  EXPECT_EQ(connection.BootTime(), 3000);
  EXPECT_TRUE(connection.Echo());
  EXPECT_TRUE(module->UpdatePackagePath.isEmpty());
}

TEST_F(ControllerUpdateTest, AFullRunOverFirmware0113WritesTheConfigurationBackAndSetsTheDuties) {
  ExpectFullRun(0x13);
}

TEST_F(ControllerUpdateTest, Firmware0114KeepsItsDuties) { ExpectFullRun(0x14); }

TEST_F(ControllerUpdateTest, BadPackagesAreRefusedBeforeTheControllerHearsAnything) {
  StartUpdate();
  struct Case {
    const char* file;
    const char* code;
  };
  const Case cases[] = {
      {"WrongKind.dll", "A03"},         {"NoKind.dll", "A03"},          {"Truncated.dll", "A03"},
      {"text/UpdateKivMA#001008_L01.dll", "A03"}, {"HugeStringCount.dll", "A03"}, {"WrongFormat.dll", "A30"},
      {"NoFirmware.dll", "A15"},        {"PlainFirmware.dll", "A15"},   {"BadFirmwareText.dll", "A15"},
      {"EmptyLanguage.dll", "A15"},
  };
  int disconnects = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    module->SetUpdatePackagePath(Package(c.file));
    Run();
    EXPECT_EQ(prompt.Messages().back().text, Text(58) + " (" + c.code + ")");
    EXPECT_EQ(updateHost->disconnects, ++disconnects);
    EXPECT_TRUE(module->UpdatePackagePath.isEmpty());
    EXPECT_EQ(Writes(), std::vector<std::string>{});
    EXPECT_EQ(FirstCommand(qyl::wire::kSysEnterBoot), -1);
  }
  EXPECT_TRUE(QDir(configurations.path()).isEmpty());
}

TEST_F(ControllerUpdateTest, NoPackageOrACancelledChoiceTouchesNothing) {
  StartUpdate();
  Run();  // the firmware folder is empty
  EXPECT_EQ(prompt.Messages().back().text, Text(370) + " (A01)");
  EXPECT_EQ(updateHost->disconnects, 0);

  Package("Good0107.dll");
  Run();  // the scripted prompt cancels the choice
  EXPECT_EQ(prompt.Dialogs(), QStringList{"TFormSelezioneFirmware"});
  EXPECT_EQ(prompt.Messages().size(), 1);
  EXPECT_EQ(updateHost->disconnects, 0);
  EXPECT_EQ(Writes(), std::vector<std::string>{});
}

TEST_F(ControllerUpdateTest, ABackupThatFailsAndIsAnsweredNoEndsTheUpdate) {
  StartUpdate();
  updateHost->configurations = configurations.filePath("missing");
  module->SetUpdatePackagePath(Package("Good0107.dll"));
  prompt.QueueAnswer(qyl::pbNo);
  Run();
  ASSERT_EQ(prompt.Questions().size(), 1);
  EXPECT_EQ(prompt.Questions().back().text, Text(736));
  EXPECT_TRUE(prompt.Messages().isEmpty());
  EXPECT_EQ(Writes(), std::vector<std::string>{});
  EXPECT_EQ(FirstCommand(qyl::wire::kSysEnterBoot), -1);
  EXPECT_FALSE(ProgressFormOpen());
  EXPECT_EQ(module->RefreshMode, 1);
}

TEST_F(ControllerUpdateTest, ARefusedRecordShowsItsCodeAndKeepsTheSystemConnected) {
  StartUpdate();
  engine->ChangeFaults(kMainUnit, [](qyl::sim::SimFaults& f) { f.boot.refuseRecord = 3; });
  module->QylMsConnection->FMsBusComObject()->SetRetries(1);
  module->SetUpdatePackagePath(Package("Good0107.dll"));
  const int answerTimeout = module->QylMsConnection->AnswerTimeout();
  Run();
  // Two records went through before the third was refused.
  EXPECT_EQ(prompt.Messages().back().text, Text(61).replace("%s", "102") + " (A18)");
  EXPECT_EQ(updateHost->disconnects, 0);
  EXPECT_TRUE(module->QylMsConnection->GetBusConnected());
  EXPECT_EQ(module->QylMsConnection->AnswerTimeout(), answerTimeout);
  EXPECT_EQ(QDir(configurations.path()).entryList(QDir::Files).size(), 1);  // the backup stays
  EXPECT_TRUE(updateHost->languageCalls.empty());
  EXPECT_FALSE(module->UpdatePackagePath.isEmpty());
  EXPECT_EQ(module->RefreshMode, 1);
  EXPECT_FALSE(ProgressFormOpen());

  // A later transfer without a callback of its own reports to no freed form.
  QByteArray firmware;
  QBuffer stream(&firmware);
  stream.open(QIODevice::ReadWrite);
  ASSERT_TRUE(module->ReadPackageStream(qyl::update::kFirmwareResource, &stream));
  EXPECT_EQ(module->QylMsConnection->UpgradeFirmware(firmware, false, {}), 0);
}

TEST_F(ControllerUpdateTest, ARefusedLanguageTableWriteFailsTheUpdateAndKeepsTheBackup) {
  StartUpdate();
  int errors = 0;
  module->QylDataList->OnError = [&errors](TDataComponent*, TMsComponentErrorCode, uint32_t, uint8_t&) { ++errors; };
  engine->ChangeFaults(kMainUnit, [](qyl::sim::SimFaults& f) {
    f.refuseWriteItem = kCharSet;
    f.refuseWriteSkip = 1;  // the configuration written back goes through, the table does not
    f.answerCode = qyl::wire::kAnswerCode215;
  });
  module->SetUpdatePackagePath(Package("Good0107.dll"));
  AcceptLanguageDialogs();
  Run();

  EXPECT_EQ(errors, 1);
  ASSERT_EQ(prompt.Messages().size(), 1);
  EXPECT_EQ(prompt.Messages().back().text, Text(54) + " (L06)");
  EXPECT_EQ(QDir(configurations.path()).entryList(QDir::Files).size(), 1);  // the backup stays
  EXPECT_EQ(updateHost->disconnects, 1);
  EXPECT_FALSE(ProgressFormOpen());
}

TEST_F(ControllerUpdateTest, AControllerWaitingInItsBootLoaderTakesTheFirmwareWithoutABackup) {
  StartUpdate({}, true);
  module->SetUpdatePackagePath(Package("Good0107.dll"));
  // The controller names no language of its own: the user ticks the first one.
  script.Then([](QDialog* languages) {
    languages->findChild<QListWidget*>()->item(0)->setCheckState(Qt::Checked);
    languages->accept();  // one language: it is the current one without asking
  });
  Run();
  ASSERT_TRUE(script.Done());

  // No language invalidated: the current language is set only once the languages are written.
  EXPECT_GT(FirstWrite(kLinguaAttuale), FirstWrite(kLanguageArea));
  EXPECT_EQ(FirstCommand(qyl::wire::kSysEnterBoot), -1);
  const std::vector<qyl::sim::SimFirmwareRecord> records = engine->FirmwareRecords(kMainUnit);
  ASSERT_FALSE(records.empty());
  EXPECT_TRUE(std::all_of(records.begin(), records.end(), [](const auto& r) { return r.accepted; }));
  EXPECT_TRUE(QDir(configurations.path()).isEmpty());
  ASSERT_FALSE(prompt.Messages().isEmpty());
  EXPECT_EQ(prompt.Messages().back().text, Text(55));
  EXPECT_TRUE(module->IsConnected());
}

TEST_F(ControllerUpdateTest, NoDeviceOnTheBusIsA04AndTouchesNothing) {
  StartUpdate();
  module->Disconnect();
  module->SetUpdatePackagePath(Package("Good0107.dll"));
  engine->ClearRequestLog();
  Run();
  EXPECT_EQ(prompt.Messages().back().text, Text(46) + " (A04)");
  EXPECT_TRUE(engine->RequestLog().empty());
}

// A step of the update that fails on the controller's side: its code, the system disconnected, the
// refresh back on and no firmware sent when the failure comes before the transfer.
struct FailureCase {
  const char* code;
  std::function<void(qyl::sim::SimFaults&)> fault;
  bool firmwareSent;
};

class ControllerUpdateFailureTest : public ControllerUpdateTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(ControllerUpdateFailureTest, ShowsItsCodeAndDisconnects) {
  const FailureCase& failure = GetParam();
  StartUpdate();
  engine->ChangeFaults(kMainUnit, [&failure](qyl::sim::SimFaults& f) {
    f.answerCode = qyl::wire::kAnswerCode147;
    failure.fault(f);
  });
  module->QylMsConnection->FMsBusComObject()->SetRetries(1);
  module->SetUpdatePackagePath(Package("Good0107.dll"));
  Run();

  ASSERT_FALSE(prompt.Messages().isEmpty());
  EXPECT_TRUE(prompt.Messages().back().text.contains(QStringLiteral("(%1)").arg(failure.code)))
      << prompt.Messages().back().text.toStdString();
  EXPECT_EQ(prompt.Messages().back().icon, qyl::PromptIcon::Error);
  EXPECT_EQ(updateHost->disconnects, 1);
  EXPECT_EQ(module->RefreshMode, 1);
  EXPECT_FALSE(ProgressFormOpen());
  EXPECT_TRUE(updateHost->languageCalls.empty());
  EXPECT_EQ(!engine->FirmwareRecords(kMainUnit).empty(), failure.firmwareSent);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ControllerUpdateFailureTest,
    testing::Values(
        FailureCase{"A06", [](qyl::sim::SimFaults& f) { f.refuseSubCode = qyl::wire::kSysStoreChanges; }, false},
        FailureCase{"A07", [](qyl::sim::SimFaults& f) { f.refuseSubCode = qyl::wire::kSysEnterBoot; }, false},
        FailureCase{"A08", [](qyl::sim::SimFaults& f) { f.boot.silent = true; }, false},
        FailureCase{"A09", [](qyl::sim::SimFaults& f) { f.boot.ignoresEnterBoot = true; }, false},
        FailureCase{"A16",
                    [](qyl::sim::SimFaults& f) {
                      f.refuseSubCode = qyl::wire::kSysStoreChanges;
                      f.refuseSkip = 1;
                    },
                    true},
        FailureCase{"A17", [](qyl::sim::SimFaults& f) { f.boot.goneAfterTransfer = true; }, true}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.code); });

}  // namespace
