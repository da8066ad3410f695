/*
 * Builds the object graph of the program and holds the small services around it: refresh timer
 * modes, version numbers and the controller's language list. The constructor wires connection,
 * data list, devices and external memory, then loads settings and the language library, and
 * finally publishes itself through the global pointer. Destruction leaves the bus first, while
 * those objects still exist. The devices are owned by the data list, and the members such as
 * Master are plain pointers into it.
 */
#include "datamodule/TNauriDataModule.h"

#include <QTimer>

#include "datamodule/ItemCatalogue.h"
#include "datamodule/TExtMemoryHandler.h"
#include "data/TItemCatalogue.h"
#include "data/TMsDevice.h"
#include "data/TQylDataList.h"
#include "settings/TQylRegistryData.h"
#include "translator/TTranslator.h"
#include "clock/Clock.h"
#include "connection/TQylMsConnection.h"
#include "pe/PeFile.h"

TNauriDataModule* NauriDataModule = nullptr;

namespace {

constexpr int kDesignedRefreshInterval = 400;
constexpr int kClockOnlyRefreshMs = 2000;
constexpr int kFullRefreshMs = 250;

void ApplyDesignedSettings(TQylMsConnection& connection) {
  connection.AutoLoadLibrary = true;
  connection.SetDllName(QStringLiteral("QylMsBus.dll"));
  connection.SetBaudRate(9600);
  connection.SetBootBaudRate(9600);
  connection.SetMaxPort(20);
  connection.SetPort(1);
  connection.SetAnswerTimeout(500);
  connection.SetAnswerEnumerationTimeout(35);
  connection.SetConnectionTimeout(40000);
  connection.SetMaxAddress(238);
  connection.SetEcho(true);
  connection.SetBootTime(500);
  connection.AutoInsertEchoOnBoot = true;
}

}  // namespace

// SelectedSensorTransformation points into Transformations, so that member has to stay declared
// before it.
TNauriDataModule::TNauriDataModule(TDataModuleHost& host, TDataModuleDialogs& dialogs, QObject* owner)
    : QObject(owner),
      QylMsConnection(new TQylMsConnection(this)),
      Translator(new TTranslator(this)),
      QylRegistryData(new TQylRegistryData(this)),
      QylDataList(std::make_unique<TQylDataList>()),
      Transformations(this),
      TimerRefresh(new QTimer(this)),
      SelectedSensorTransformation(Transformations.TransformationIdentity),
      host_(host),
      dialogs_(dialogs) {
  setObjectName(QStringLiteral("NauriDataModule"));
  QylMsConnection->setObjectName(QStringLiteral("QylMsConnection"));
  ApplyDesignedSettings(*QylMsConnection);
  Translator->setObjectName(QStringLiteral("Translator"));
  QylRegistryData->setObjectName(QStringLiteral("QylRegistryData"));
  QylDataList->SetConnection(QylMsConnection);
  QylDataList->OnError = std::bind_front(&TNauriDataModule::QylDataListError, this);
  BindCustomTransformations();
  CreateDevices();
  // Follows CreateDevices, which sets the ModuloEthernet pointer dereferenced here.
  ExtMemory = std::make_unique<TExtMemoryHandler>(*ModuloEthernet);
  BindFileEvents();
  TimerRefresh->setObjectName(QStringLiteral("TimerRefresh"));
  TimerRefresh->setInterval(kDesignedRefreshInterval);
  connect(TimerRefresh, &QTimer::timeout, this, &TNauriDataModule::TimerRefreshTimer);

  // Names and defaults have to be in place before LoadData runs below.
  DescribeSettings();
  Translator->SetDllName(QStringLiteral("KivLanguages.dll"));
  ClockBase = PcClockBase = FromQDateTime(qyl::CurrentClock().Now());
  SavedSelections.fill(-1);
  QylRegistryData->LoadData();
  Translator->LoadLanguageLibrary();
  connect(Translator, &TTranslator::LanguageChanged, this, &TNauriDataModule::ApplyLanguageCodePage);
  // The signal is connected only after the library was loaded, so this direct call applies the
  // code page of the language already current.
  ApplyLanguageCodePage();
  NauriDataModule = this;
}

TNauriDataModule::~TNauriDataModule() {
  // Runs before any member is destroyed. Afterwards ExtMemory goes before QylDataList, by reverse
  // declaration order, so its destructor still finds its device; the connection, a child object,
  // goes last.
  DataModuleDestroy();
  if (NauriDataModule == this) NauriDataModule = nullptr;
}

// The destructor calls this again after an explicit call, so each step must tolerate being
// repeated.
void TNauriDataModule::DataModuleDestroy() {
  Disconnect();
  ControllerLanguages.clear();
  UnloadUpdatePackage();
}

void TNauriDataModule::ApplyLanguageCodePage() { QylDataList->SetCodePage(Translator->CodePage()); }

// The nine device types with their items; the slave types take only this product's devices.
void TNauriDataModule::CreateDevices() {
  // Pairs with DeviceCatalogue by index: the order must match, and the catalogue may not have more
  // entries than this array.
  TMsDevice** devices[] = {&Master,     &Ciabatta,       &Sensore,     &Pompa,      &ModuloSMS,
                           &DimmerLuce, &ModuloEthernet, &DimmerPompe, &BootLoaders};
  const std::span<const TDeviceCatalogue> catalogue = DeviceCatalogue();
  const TTransformationLookup lookup = [this](const QString& name) { return Transformations.Find(name); };
  for (size_t i = 0; i < catalogue.size(); ++i) {
    auto device = std::make_unique<TMsDevice>(QString::fromLatin1(catalogue[i].name));
    device->SetModel(catalogue[i].model);
    // Items are attached before the device is handed to the list, which then owns it.
    BuildItems(*device, catalogue[i].items, lookup);
    *devices[i] = QylDataList->AddDevice(std::move(device));
  }
  // Master and BootLoaders are left out and get no client set here.
  for (TMsDevice* slave : {Ciabatta, Sensore, Pompa, ModuloSMS, DimmerLuce, ModuloEthernet, DimmerPompe}) {
    slave->SetClient(kProductClient);
  }
}

// The settings' key, names and defaults.
void TNauriDataModule::DescribeSettings() {
  QylRegistryData->KeyName = QStringLiteral("Software\\Pellumar\\Quorin");
  QStringList strings{QStringLiteral("ProxyName=proxy.example.com"), QStringLiteral("BackGround="),
                      QStringLiteral("DefaultWebPassword=pinbolter")};
  QStringList integers{QStringLiteral("Port=0"),     QStringLiteral("Language=0"),  QStringLiteral("UseProxy=0"),
                       QStringLiteral("Passive=0"),  QStringLiteral("ProxyPort=80"), QStringLiteral("AutoDetectPort=1")};
  QylRegistryData->SetStringList(TQylRegistryData::kStringList, strings);
  QylRegistryData->SetStringList(TQylRegistryData::kIntegerList, integers);
}

// The mode is stored even when it only stops the timer, cut to eight bits. Starting with a period
// replaces the designed 400 ms and restarts a running timer.
void TNauriDataModule::SetRefreshMode(int mode) {
  RefreshMode = static_cast<uint8_t>(mode);
  if (mode == 1 || mode == 2) {
    TimerRefresh->start(mode == 1 ? kClockOnlyRefreshMs : kFullRefreshMs);
  } else {
    TimerRefresh->stop();
  }
}

void TNauriDataModule::GetProgramFileVersion(uint32_t& mostSignificant, uint32_t& leastSignificant) {
  // Shifts bind tighter than the bitwise or, so version 2.5 gives 2 × 65536 + 5 = 131077.
  mostSignificant = QYL_PROGRAM_VERSION_MAJOR << 16 | QYL_PROGRAM_VERSION_MINOR;
  leastSignificant = QYL_PROGRAM_VERSION_RELEASE << 16 | QYL_PROGRAM_VERSION_BUILD;
}

QString TNauriDataModule::GetControllerLanguageName(int index) const {
  // An index out of range, or any index while the list is empty, gives an empty string.
  return index >= 0 && index < GetControllerLanguageCount() ? ControllerLanguages[index] : QString();
}

// The comparison is exact, including upper and lower case.
bool TNauriDataModule::HasControllerLanguage(const QString& name) const { return ControllerLanguages.contains(name); }
