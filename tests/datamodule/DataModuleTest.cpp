// The data module as the program creates it: its components with their settings, the devices
// built from the item tables, the initial state, the refresh modes and the language queries.
#include <QFile>
#include <QTest>
#include <QTimer>

#include "tests/datamodule/DataModuleFixture.h"
#include "datamodule/SensorConversions.h"
#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "data/TQylDataList.h"
#include "settings/TQylRegistryData.h"
#include "translator/TTranslator.h"
#include "connection/TQylMsConnection.h"
#include "prompt/PromptService.h"

namespace {

// The constructor has to publish the module in the global NauriDataModule, and each component must
// be a child of the module with its object name set. findChild searches by that name, so a renamed
// or unparented component comes back null and fails against the member pointer.
TEST_F(DataModuleTest, CreatesItsComponentsWithTheirDesignedSettings) {
  TNauriDataModule module(host, dialogs);
  EXPECT_EQ(NauriDataModule, &module);
  EXPECT_EQ(module.findChild<TQylMsConnection*>("QylMsConnection"), module.QylMsConnection);
  EXPECT_EQ(module.findChild<TTranslator*>("Translator"), module.Translator);
  EXPECT_EQ(module.findChild<TQylRegistryData*>("QylRegistryData"), module.QylRegistryData);
  EXPECT_EQ(module.findChild<QTimer*>("TimerRefresh"), module.TimerRefresh);

  const TQylMsConnection& connection = *module.QylMsConnection;
  EXPECT_TRUE(connection.AutoLoadLibrary);
  EXPECT_EQ(connection.DllName(), "QylMsBus.dll");
  EXPECT_EQ(connection.BaudRate(), 9600);
  EXPECT_EQ(connection.BootBaudRate(), 9600);
  EXPECT_EQ(connection.Port(), 1);
  EXPECT_EQ(connection.MaxPort(), 20);
  EXPECT_EQ(connection.AnswerTimeout(), 500);
  EXPECT_EQ(connection.AnswerEnumerationTimeout(), 35);
  EXPECT_EQ(connection.ConnectionTimeout(), 40000);
  EXPECT_EQ(connection.MaxAddress(), 238);
  EXPECT_TRUE(connection.Echo());
  EXPECT_EQ(connection.BootTime(), 500);
  EXPECT_TRUE(connection.AutoInsertEchoOnBoot);
  // The data list and the module must share one connection object, so the pointers are compared
  // rather than the settings.
  EXPECT_EQ(module.QylDataList->Connection(), module.QylMsConnection);
  EXPECT_EQ(module.Translator->DllName(), "KivLanguages.dll");
  // The timer is created stopped. Its 400 ms differs from the 2000 and 250 that SetRefreshMode
  // sets for modes 1 and 2, so it holds only until one of those is chosen.
  EXPECT_FALSE(module.TimerRefresh->isActive());
  EXPECT_EQ(module.TimerRefresh->interval(), 400);
}

TEST_F(DataModuleTest, BuildsTheNineDeviceTypesFromTheItemTables) {
  TNauriDataModule module(host, dialogs);
  // The rows stand in the data list's own order, because GetDevice(i) is compared with row i by
  // pointer. Moving a device in the list therefore means moving its row too.
  const struct {
    TMsDevice* device;
    const char* name;
    int model;
    int client;
    int items;
  } devices[] = {{module.Master, "Master", 256, -1, 58},        {module.Ciabatta, "Ciabatta", 257, 4, 15},
                 {module.Sensore, "Sensore", 258, 4, 9},         {module.Pompa, "Pompa", 259, 4, 10},
                 {module.ModuloSMS, "ModuloSMS", 260, 4, 21},    {module.DimmerLuce, "DimmerLuce", 261, 4, 8},
                 {module.ModuloEthernet, "ModuloEthernet", 262, 4, 16},
                 {module.DimmerPompe, "DimmerPompe", 263, 4, 6}, {module.BootLoaders, "BootLoaders", 0, -1, 0}};
  // A wrong count ends the test here, before the loop asks for devices by index.
  ASSERT_EQ(module.QylDataList->GetDeviceCount(), 9);
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(devices[i].name);
    EXPECT_EQ(module.QylDataList->GetDevice(i), devices[i].device);
    EXPECT_EQ(devices[i].device->Name(), devices[i].name);
    EXPECT_EQ(devices[i].device->Model(), devices[i].model);
    EXPECT_EQ(devices[i].device->Client(), devices[i].client);
    EXPECT_EQ(devices[i].device->GetDataCount(), devices[i].items);
  }
  // Date fields convert through the module's own day-number transformation.
  const TMsBaseData* agenda = module.Master->GetData(1);
  // Checked with ASSERT so that the structure is not opened when item 1 turns out to be some other
  // data.
  ASSERT_EQ(agenda->Name(), "Agenda");
  EXPECT_EQ(agenda->StructureData()->GetItem(0)->Transformation(), module.Transformations.TransformationData);
}

TEST_F(DataModuleTest, StartsDisconnectedWithItsInitialState) {
  TNauriDataModule module(host, dialogs);
  EXPECT_FALSE(module.IsConnected());
  EXPECT_EQ(module.RefreshMode, 0);
  EXPECT_EQ(module.ClockSyncPeriod, 20000);
  // The clock is read again after construction, so exact equality needs a clock that does not run
  // on by itself.
  EXPECT_EQ(module.ClockBase, FromQDateTime(clock.Now()));
  EXPECT_EQ(module.PcClockBase, module.ClockBase);
  // The starting values differ by field: 63 for the power unit, 0 for the output, 255 for the
  // sensor type and -1 for the addresses and several others. A test against -1 alone does not
  // recognise every untouched selection.
  EXPECT_EQ(module.SelectedPowerUnit, 63);
  EXPECT_EQ(module.SelectedPowerUnitAddress, -1);
  EXPECT_EQ(module.SelectedOutput, 0);
  EXPECT_FALSE(module.PowerUnitSelected);
  EXPECT_EQ(module.SelectedSensor, -1);
  EXPECT_EQ(module.SelectedSensorType, 255);
  EXPECT_EQ(module.SelectedSensorTransformation, module.Transformations.TransformationIdentity);
  EXPECT_EQ(module.SelectedPumpModule, -1);
  EXPECT_EQ(module.SelectedLightDimmerAddress, -1);
  EXPECT_EQ(module.SelectedDimmedPump, -1);
  for (int saved : module.SavedSelections) EXPECT_EQ(saved, -1);
  EXPECT_FALSE(module.CommunicationAborted);
  EXPECT_EQ(module.GetControllerLanguageCount(), 0);
  // Building the module must neither ask the host to disconnect nor show anything.
  EXPECT_TRUE(host.disconnects == 0 && dialogs.shown.isEmpty());
}

TEST_F(DataModuleTest, ReadsItsSettingsWithTheirDefaults) {
  // The tests of this suite share one configuration folder and a destroyed module leaves its
  // settings there, so the defaults appear only once the file is gone. A file that does not exist
  // yet is no problem, as the result is ignored.
  QFile::remove(SettingsFile());
  {
    TNauriDataModule module(host, dialogs);
    const TQylRegistryData& settings = *module.QylRegistryData;
    EXPECT_EQ(settings.KeyName, "Software\\Pellumar\\Quorin");
    EXPECT_EQ(settings.GetStringData("ProxyName"), "proxy.example.com");
    EXPECT_EQ(settings.GetStringData("BackGround"), "");
    EXPECT_EQ(settings.GetStringData("DefaultWebPassword"), "pinbolter");
    EXPECT_EQ(settings.GetIntData("Port"), 0);
    EXPECT_EQ(settings.GetIntData("Language"), 0);
    EXPECT_EQ(settings.GetIntData("UseProxy"), 0);
    EXPECT_EQ(settings.GetIntData("Passive"), 0);
    EXPECT_EQ(settings.GetIntData("ProxyPort"), 80);
    EXPECT_EQ(settings.GetIntData("AutoDetectPort"), 1);
    // 3 differs from both the stored default 0 and the connection's own port 1, so a lost write
    // and an unwanted push to the connection would each show below.
    module.QylRegistryData->SetIntData("Port", 3);
  }
  TNauriDataModule again(host, dialogs);  // the settings were written back when the module went
  EXPECT_EQ(again.QylRegistryData->GetIntData("Port"), 3);
  EXPECT_EQ(again.QylMsConnection->Port(), 1);  // nothing is pushed to the connection
}

TEST_F(DataModuleTest, RefreshModesSetTheTimer) {
  TNauriDataModule module(host, dialogs);
  // One module runs through the rows in order, so each starts from the state the last one left.
  // Mode 0 only stops the timer: its interval stays at the 250 of the mode 2 before it.
  const struct {
    int mode;
    bool active;
    int interval;
  } modes[] = {{1, true, 2000}, {2, true, 250}, {0, false, 250}, {2, true, 250}, {7, false, 250}};
  for (const auto& m : modes) {
    module.SetRefreshMode(m.mode);
    // An unknown mode such as 7 is still stored as given, although it stops the timer like mode 0.
    EXPECT_EQ(module.RefreshMode, m.mode);
    EXPECT_EQ(module.TimerRefresh->isActive(), m.active) << m.mode;
    EXPECT_EQ(module.TimerRefresh->interval(), m.interval) << m.mode;
  }
}

TEST_F(DataModuleTest, ProgramVersionAndLanguageQueries) {
  // Both start at 1, so a call that leaves them untouched cannot pass for a version of 0.
  uint32_t most = 1, least = 1;
  TNauriDataModule::GetProgramFileVersion(most, least);
  EXPECT_EQ(most, QYL_TEST_PROGRAM_VERSION_MS);
  EXPECT_EQ(least, QYL_TEST_PROGRAM_VERSION_LS);

  TNauriDataModule module(host, dialogs);
  module.ControllerLanguages = {"English", "Italiano"};
  EXPECT_EQ(module.GetControllerLanguageCount(), 2);
  EXPECT_EQ(module.GetControllerLanguageName(1), "Italiano");
  // With two languages the valid indexes are 0 and 1. One past the end and -1 both give an empty
  // name.
  EXPECT_EQ(module.GetControllerLanguageName(2), "");
  EXPECT_EQ(module.GetControllerLanguageName(-1), "");
  EXPECT_TRUE(module.HasControllerLanguage("English"));
  // The name must match in case as well.
  EXPECT_FALSE(module.HasControllerLanguage("english"));
}

// The three transformations done in code convert through the module's handlers, both ways.
TEST_F(DataModuleTest, TheTransformationsDoneInCodeUseItsHandlers) {
  TNauriDataModule module(host, dialogs);
  const TDataModuleTransformations& t = module.Transformations;
  // Redox values are signed 16-bit numbers: 0xFDA8 is 64936, and 64936 - 65536 = -600, while 600
  // stays as it is. The other two rows take their expected value from the conversion functions, so
  // they check that the right handler is connected, not the formula.
  const struct {
    TBaseTransformation* transformation;
    double raw;
    double user;
  } cases[] = {
      {t.TransformationRedox, 0xFDA8, -600},
      {t.TransformationRedox, 600, 600},
      {t.TransformationPsu, 5200, PsuToUser(5200)},
      {t.TransformationDensitySemiOld, 300, DensitySemiOldToUser(300)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.transformation->objectName().toStdString());
    double user = 0, raw = 0;
    ASSERT_EQ(c.transformation->Transform(c.raw, &user), 0);
    EXPECT_NEAR(user, c.user, 1e-9);
    // The expected user value goes in, not the one just computed, so an error in one direction
    // cannot cancel one in the other. The raw value must come back exactly.
    ASSERT_EQ(c.transformation->AntiTransform(c.user, &raw), 0);
    EXPECT_EQ(raw, c.raw);
  }
  // -0.6 has to round to -1, stored as 65536 - 1 = 65535; cutting off the fraction would give 0.
  double raw = 0;
  ASSERT_EQ(t.TransformationRedox->AntiTransform(-0.6, &raw), 0);
  EXPECT_EQ(raw, 65535);  // the nearest device value, -1 as a 16-bit number
}

// Controller texts take the code page of the language the translator changes to.
TEST_F(DataModuleTest, ControllerTextsFollowTheLanguagesCodePage) {
  TNauriDataModule module(host, dialogs);
  EXPECT_EQ(module.QylDataList->CodePage(), 1252);
  module.Translator->SetDllName(QStringLiteral(QYL_TEST_LANGUAGES_DIR "/Three.dll"));
  ASSERT_TRUE(module.Translator->LoadLanguageLibrary());
  // Only the translator is told of the change; the data list's code page has to follow through the
  // module.
  module.Translator->SetLinguaCorrente(2);
  EXPECT_EQ(module.QylDataList->CodePage(), 1251);
  // Language 2 comes first so that the page kept, 1251, differs from the initial 1252. A fall back
  // to the start value would then be noticed.
  module.Translator->SetLinguaCorrente(1);  // a code page the system lacks: the last one stays
  EXPECT_EQ(module.QylDataList->CodePage(), 1251);
}

// The abort stops every bus access at once; the main window's disconnect waits for an idle moment
// with no prompt open.
TEST_F(DataModuleTest, AnAbortStopsAtOnceAndDisconnectsWhenIdle) {
  TNauriDataModule module(host, dialogs);
  // Starts the timer, so that the return to mode 0 below is the abort's doing.
  module.SetRefreshMode(2);
  {
    // Counts as an open prompt until the block ends, which holds the disconnect back.
    const qyl::OpenPrompt message;
    module.AbortCommunication();
    EXPECT_TRUE(module.CommunicationAborted);
    EXPECT_FALSE(module.QylMsConnection->BusAccessEnabled);
    EXPECT_FALSE(module.QylDataList->ErrorsEnabled);
    EXPECT_EQ(module.QylMsConnection->AnswerTimeout(), 1);
    EXPECT_EQ(module.RefreshMode, 0);
    EXPECT_EQ(dialogs.shown, QStringList{"busy"});
    QCoreApplication::processEvents();  // the message's own event loop
    EXPECT_EQ(host.disconnects, 0);
  }
  // qWaitFor runs the event loop while it waits, for up to 10 seconds, which gives the postponed
  // disconnect its chance to run.
  EXPECT_TRUE(QTest::qWaitFor([&] { return host.disconnects == 1; }, 10000));
  // The recording host merely counts the disconnect here, so the cleared flag and the timeout's
  // return from 1 to 500 come from the module itself.
  EXPECT_FALSE(module.CommunicationAborted);
  EXPECT_EQ(module.QylMsConnection->AnswerTimeout(), 500);
}

}  // namespace
