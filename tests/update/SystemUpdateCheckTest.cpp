// The system check against sim/profiles/module-update.profile on a pty: which families a firmware
// folder makes out of date, the question that lists them, the answers, and the run in its order.
// The Ethernet and SMS routines and the controller update are recorded here, not run.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "tests/update/ModuleUpdateFixture.h"
#include "update/SystemUpdateCheck.h"

namespace {

using qyl::sim::Bytes;
using qyl::sim::SimEngine;
using qyl::sim::SimInstallation;
using namespace qyl::test;

// Runs the system check against simulated devices and a folder of packages whose file names carry
// their versions. StartSystem brings up the devices, creates the recording host and fills the
// folder; a test then makes something out of date, queues the user's answer and calls Check. The
// check asks the host for the image versions and the flash comparison, puts its question through
// the prompt, and calls the host's update routines on a Yes. The tests read the outcome from the
// prompt's messages and questions and from the host's list of calls. StartSystem has to come
// first, because the host and the connected module exist only after it.
constexpr uint16_t kLinguaAttuale = 7, kLanguageVersion = 55;

// The window's side: the module routines recorded in order, the family routines run for real when
// asked.
class TestSystemHost final : public TSystemUpdateHost {
 public:
  // Keeps references only, so the module, the dialogs and the prompt must outlive the host.
  TestSystemHost(TNauriDataModule& module, TDataModuleDialogs& dialogs, const qyl::ScriptedPrompt& prompt)
      : module_(module), dialogs_(dialogs), prompt_(prompt) {}

  // Really connects the module and records nothing, whereas DisconnectSystem only records; a
  // "disconnect" in the list therefore does not mean that the bus was released.
  bool ConnectSystem(int mode) override { return module_.Connect(static_cast<uint8_t>(mode)); }
  void DisconnectSystem() override { Record("disconnect"); }
  TDataModuleDialogs& Dialogs() override { return dialogs_; }
  // The routine takes no package, so the recorded name shows what the check had put in the
  // module's UpdatePackagePath by then.
  void ActionProgramma() override { Record("controller " + QFileInfo(module_.UpdatePackagePath).fileName()); }
  void UpdateDosingPumps(const QString& image, int version) override {
    Record("dosing pumps " + QString::number(version));
    if (runFamilies) qyl::update::UpdateModuleFamily(module_, qyl::update::TModuleFamily::DosingPumps, image, version);
  }
  void UpdatePumpDimmers(const QString&, int version) override { Record("pump dimmers " + QString::number(version)); }
  void UpdateDensityInterfaces(const QString&, int version) override { Record("density " + QString::number(version)); }
  void UpdateEthernetModule(const QString& package, int) override { Record("ethernet " + QFileInfo(package).fileName()); }
  bool VerifyEthernetFileSystem(const QString&) override {
    ++verifications;
    return crcAgrees;
  }
  void UpdateSmsModule(const QString& package, int) override { Record("sms " + QFileInfo(package).fileName()); }
  int GetFileSystemPackageVersion(const QString&) override {
    ++imageVersionReads;
    return imageVersion;
  }
  int GetSmsMemoryPackageVersion(const QString&) override { return memoryVersion; }

  // Each call with the number of messages shown before it.
  std::vector<std::pair<QString, int>> calls;
  bool runFamilies = false;
  // Set to false, this puts the Ethernet module out of date even when firmware and image versions
  // are equal.
  bool crcAgrees = true;
  int verifications = 0;
  // The major number sits above the low 16 bits and the minor in them, so 0x10001 stands for 1.1
  // and is newer than the device.
  int imageVersion = 0x10000;  // the profile's file system is version 1.0
  int imageVersionReads = 0;
  int memoryVersion = 3;

 private:
  // The message count places each call among the warnings: a call recorded with 1 followed by one
  // with 2 means that a message was shown between them.
  void Record(const QString& call) { calls.emplace_back(call, static_cast<int>(prompt_.Messages().size())); }

  TNauriDataModule& module_;
  TDataModuleDialogs& dialogs_;
  const qyl::ScriptedPrompt& prompt_;
};

class SystemUpdateCheckTest : public ModuleUpdateFixture {
 public:
  using ModuleUpdateFixture::AddPackage;
  using PageFixture::module;

 protected:
  // The profile's system against a firmware folder where every family is as new as its devices,
  // but for the pump dimmer waiting in its boot loader, which has no package.
  void StartSystem(const Change& change = {}, const std::function<void(SimEngine&)>& prepare = {}) {
    // Goes first, since the host created next binds a reference to *module.
    StartModules(change, prepare);
    host = std::make_unique<TestSystemHost>(*module, moduleHost, recorder);
    // Six digits are read as major and minor, three each, so 001019 is 1.19; three digits are a
    // plain number, so 011 is 11. The L04 here is the language version, compared with the
    // controller's own.
    AddPackage("UpdateKivMA#001019_L04.dll");
    AddPackage("UpdateKivDP#011.kiv");
    AddPackage("UpdateKivSN#000001.kiv");
    AddPackage("UpdateKivET#002000_F01.dll");
    AddPackage("UpdateKivGS#001002_D01.dll");
  }
  void TearDown() override {
    // The host goes before the module and prompt it refers to. One test also calls TearDown by
    // hand before the framework does, so a second run must do no harm.
    host.reset();
    ModuleUpdateFixture::TearDown();
  }
  void Check(bool interactive) { qyl::update::CheckSystemUpdates(*module, *host, interactive); }
  QString Line(int name, const char* version) const {
    // Builds one line of the question as the check does: the family's name, text 44 and the
    // package version. Tests join these lines in the order the check lists the families.
    return "\n - " + Text(name) + " " + Text(44) + " " + QString::fromLatin1(version);
  }
  QString Question(const QString& lines) const { return Text(580) + lines + "\n" + Text(583); }

 public:
  // Public because the case table's lambdas reach it through a SystemUpdateCheckTest reference,
  // which protected access would refuse inside the derived test class.
  std::unique_ptr<TestSystemHost> host;
};

TEST_F(SystemUpdateCheckTest, NothingNewerIsToldOnlyWhenTheUserAsked) {
  StartSystem([](SimInstallation& installation) {
    // A device left in its boot loader would bring message 1022 instead of the "nothing newer"
    // one.
    for (auto& device : installation.devices) device.startsInBootLoader = false;
  });
  Check(false);
  EXPECT_TRUE(recorder.Messages().isEmpty());
  EXPECT_TRUE(recorder.Questions().isEmpty());
  Check(true);
  ASSERT_EQ(recorder.Messages().size(), 1);
  EXPECT_EQ(recorder.Messages().back().text, Text(593));
  EXPECT_EQ(recorder.Messages().back().caption, Text(581));
  EXPECT_TRUE(recorder.Questions().isEmpty());
  EXPECT_TRUE(host->calls.empty());
  // The module was connected before the check, so the check leaves it connected.
  EXPECT_TRUE(module->IsConnected());
  EXPECT_EQ(host->verifications, 2);  // equal firmware and image: the flash is checked each time
}

// The pump dimmer waits in its boot loader and the folder has no pump-dimmer package: the user is
// told so, not that the system is up to date.
TEST_F(SystemUpdateCheckTest, ADeviceInItsBootLoaderWithNoPackageIsNotToldUpToDate) {
  StartSystem();
  Check(true);
  ASSERT_EQ(recorder.Messages().size(), 1);
  EXPECT_EQ(recorder.Messages().back().text, Text(1022));
  EXPECT_EQ(recorder.Messages().back().caption, Text(581));
  EXPECT_TRUE(recorder.Questions().isEmpty());
  EXPECT_TRUE(host->calls.empty());
}

TEST_F(SystemUpdateCheckTest, ACheckThatConnectedByItselfStopsTheBusWhenNothingIsNewer) {
  StartSystem();
  // Disconnecting first makes the check open the connection itself, and then it also has to end
  // the communication when it finds nothing.
  module->Disconnect();
  ASSERT_FALSE(module->IsConnected());
  Check(false);
  EXPECT_TRUE(module->CommunicationAborted);
  EXPECT_TRUE(recorder.Messages().isEmpty());
  EXPECT_TRUE(host->calls.empty());
}

// Each case makes one family out of date (or, with an empty line, none) and answers No.
TEST_F(SystemUpdateCheckTest, TheOutOfDateRulesOfEachFamily) {
  // The three hooks act at different moments: change edits the installation before the start,
  // prepare works on the simulator engine, and setUp runs once the host and folder exist. The name
  // is the text number of the family in the question; 0 means that no question may appear.
  struct Case {
    const char* what;
    Change change;
    std::function<void(SimEngine&)> prepare;
    std::function<void(SystemUpdateCheckTest&)> setUp;
    int name;
    const char* version;
  };
  const Case cases[] = {
      {"no language", {}, [](SimEngine& e) { e.SetItemContents(kMainUnit, kLinguaAttuale, {255}); }, {}, 367, "1.19"},
      {"language version 3 against _L04", {}, [](SimEngine& e) { e.SetItemContents(kMainUnit, kLanguageVersion, {3, 0}); },
       {}, 367, "1.19"},
      {"language version 100", {}, [](SimEngine& e) { e.SetItemContents(kMainUnit, kLanguageVersion, {100, 0}); }, {}, 0,
       nullptr},
      {"older controller", [](SimInstallation& i) { i.devices.front().versionLo = 0x12; }, {}, {}, 367, "1.19"},
      {"dosing pumps 11 and 12", {}, {}, [](SystemUpdateCheckTest& t) { t.AddPackage("UpdateKivDP#012.kiv"); }, 421, "12"},
      {"pump dimmer in its boot loader", {}, {}, [](SystemUpdateCheckTest& t) { t.AddPackage("UpdateKivPD#001.kiv"); },
       898, "1"},
      {"density interface", {}, {}, [](SystemUpdateCheckTest& t) { t.AddPackage("UpdateKivSN#000002.kiv"); }, 85, "0.2"},
      {"sensor module of another kind",
       [](SimInstallation& i) {
         // The newer density package must not be offered to a module of another hardware code,
         // even at the density interface's address.
         for (auto& d : i.devices)
           if (d.address == kDensity) d.hardwareCode = 3;
       },
       {}, [](SystemUpdateCheckTest& t) { t.AddPackage("UpdateKivSN#000002.kiv"); }, 0, nullptr},
      {"older Ethernet firmware", {}, {}, [](SystemUpdateCheckTest& t) { t.AddPackage("UpdateKivET#002001_F01.dll"); },
       500, "2.1"},
      {"older Ethernet image", {}, {}, [](SystemUpdateCheckTest& t) { t.host->imageVersion = 0x10001; }, 500, "2.0"},
      {"Ethernet flash CRC differs", {}, {}, [](SystemUpdateCheckTest& t) { t.host->crcAgrees = false; }, 500, "2.0"},
      {"SMS memory without the valid marker", {}, {},
       [](SystemUpdateCheckTest& t) { ASSERT_TRUE(t.module->WriteSmsMemoryMarker(false)); }, 585, "1.2"},
      {"older SMS memory", {}, {}, [](SystemUpdateCheckTest& t) { t.host->memoryVersion = 4; }, 585, "1.2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartSystem(c.change, c.prepare);
    if (c.setUp) c.setUp(*this);
    recorder.QueueAnswer(qyl::pbNo);
    // Counted afresh for each case, so questions kept from earlier cases do not matter.
    const qsizetype questions = recorder.Questions().size();
    Check(true);
    if (c.name == 0) {
      EXPECT_EQ(recorder.Questions().size(), questions);
    } else {
      ASSERT_EQ(recorder.Questions().size(), questions + 1);
      EXPECT_EQ(recorder.Questions().back().text, Question(Line(c.name, c.version)));
      EXPECT_EQ(recorder.Questions().back().caption, Text(581));
      // After a No the check leaves the module in refresh mode 2.
      EXPECT_EQ(module->RefreshMode, 2);
    }
    EXPECT_TRUE(host->calls.empty());
    // The image version is read exactly once per check, whichever family is out of date.
    EXPECT_EQ(host->imageVersionReads, 1);
    // Ends this case's simulator and host so that the next one starts from an unchanged profile.
    TearDown();
  }
}

TEST_F(SystemUpdateCheckTest, YesRunsEveryOutOfDateFamilyInItsOrderThenDisconnects) {
  StartSystem(
      [](SimInstallation& i) {
        for (auto& d : i.devices) {
          if (d.address == kEthernet) d.versionHi = 1, d.versionLo = 9;  // 1.9: the cable warning
          if (d.address == kSms) d.versionHi = 1, d.versionLo = 1;       // too old for its data
        }
      },
      [](SimEngine& e) { e.SetItemContents(kMainUnit, kLinguaAttuale, {255}); });
  // The older DP#011 and SN#000001 packages stay in the folder, so the 12 and 0.2 in the question
  // also show that the newest package of a family is chosen.
  AddPackage("UpdateKivDP#012.kiv");
  AddPackage("UpdateKivPD#002.kiv");
  AddPackage("UpdateKivSN#000002.kiv");
  ASSERT_TRUE(module->OldSmsModule);
  recorder.QueueAnswer(qyl::pbYes);
  Check(true);

  ASSERT_EQ(recorder.Questions().size(), 1);
  EXPECT_EQ(recorder.Questions().back().text,
            Question(Line(367, "1.19") + Line(421, "12") + Line(898, "2") + Line(500, "2.0") + Line(585, "1.2") +
                     Line(85, "0.2")));
  // The old-SMS warning before the question, the cable warning before the Ethernet update.
  ASSERT_EQ(recorder.Messages().size(), 2);
  EXPECT_EQ(recorder.Messages()[0].text, Text(896));
  EXPECT_EQ(recorder.Messages()[0].caption, Text(585));
  EXPECT_EQ(recorder.Messages()[0].icon, qyl::PromptIcon::Warning);
  EXPECT_EQ(recorder.Messages()[1].text, Text(699));
  EXPECT_EQ(recorder.Messages()[1].caption, Text(590));
  // The number is how many messages had been shown: the old-SMS warning precedes the question, so
  // the first three calls carry 1, and the cable warning raises it to 2 just before the Ethernet
  // call. The disconnect closes the run.
  const std::vector<std::pair<QString, int>> expected = {
      {"controller UpdateKivMA#001019_L04.dll", 1}, {"dosing pumps 12", 1}, {"pump dimmers 2", 1},
      {"ethernet UpdateKivET#002000_F01.dll", 2},  {"sms UpdateKivGS#001002_D01.dll", 2}, {"density 2", 2},
      {"disconnect", 2}};
  EXPECT_EQ(host->calls, expected);
  // The recording host never touches this flag, so the check's own run is what clears it.
  EXPECT_FALSE(module->OldSmsModule);
}

TEST_F(SystemUpdateCheckTest, TheDosingPumpRunUpdatesOnlyTheOlderModule) {
  StartSystem();
  QFile::remove(QDir(firmware.path()).filePath("UpdateKivDP#011.kiv"));
  // The pump routine runs for real in this test, so the package needs the contents of an actual
  // firmware image.
  AddPackage("UpdateKivDP#012.kiv", kImages + "Good.kiv");
  host->runFamilies = true;
  recorder.QueueAnswer(qyl::pbYes);
  Check(true);

  // The two pump modules are at versions 11 and 12, so with package 12 only the first may receive
  // firmware records.
  EXPECT_GT(Records(kPumps1), 0u);
  EXPECT_EQ(Records(kPumps2), 0u);
  EXPECT_EQ(recorder.Messages().back().text, Text(597));
  // Stops the test here if nothing was recorded, since back() on an empty vector is undefined.
  ASSERT_FALSE(host->calls.empty());
  EXPECT_EQ(host->calls.back().first, "disconnect");
}

}  // namespace
