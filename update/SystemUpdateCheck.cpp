/*
 * Compares six device families with the packages in the firmware folder and offers to update those
 * that are behind. CheckSystemUpdates connects if needed, lets SystemCheck::Run store a package
 * and an out-of-date flag per family, asks one question built from them and hands the same object
 * to RunUpdates. Run has to come before the getters, since the flags start as false. The check
 * selects devices in the data module's shared lists as it goes, so the selection may differ
 * afterwards.
 */
#include "update/SystemUpdateCheck.h"

#include <optional>

#include "connection/BusWork.h"
#include "connection/TQylMsConnection.h"
#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "datamodule/DataModuleInterfaces.h"
#include "datamodule/ItemCatalogue.h"
#include "datamodule/TNauriDataModule.h"
#include "prompt/PromptService.h"
#include "texts/TextSource.h"
#include "update/ModuleFamilyUpdate.h"
#include "update/UpdateFolders.h"
#include "update/UpdatePackages.h"
#include "update/UpdateTexts.h"

namespace qyl::update {

namespace {

enum ConnectMode { cmConnect = 2 };
enum RefreshMode { rmQuiet = 1, rmFullPolling = 2 };

constexpr int kModuleClient = 4;
constexpr int kNoLanguage = 255;
constexpr int kHighestLanguageVersion = 99;
constexpr int kFirstCurrentEthernet = 0x0200;  // older Ethernet firmware needs its cable out

// The families in the order of the question's lines; the check and the run keep their own.
enum Family { fController, fDosingPumps, fPumpDimmers, fEthernet, fSms, fDensity, kFamilies };

// How a family's package is found and shown: the file name pattern, whether its version has two
// parts, and the text number of the family's name.
struct FamilyPackage {
  const char* pattern;
  bool sixDigitVersion;
  int name;
};

// Indexed by Family, so the rows must stay in the order of that enum.
const FamilyPackage kPackages[kFamilies] = {
    {kControllerPackagePattern, true, txMainUnit},
    {"UpdateKivDP#???.kiv", false, txDosingPumps},
    {"UpdateKivPD#???.kiv", false, txPumpDimmers},
    {"UpdateKivET#??????_F??.dll", true, txEthernet},
    {"UpdateKivGS#??????_D??.dll", true, txSmsModule},
    {"UpdateKivSN#??????.kiv", true, txDensity},
};

// Joins both bytes into one number that compares directly with a package version: 2 and 5 give 2 *
// 256 + 5 = 517.
int FirmwareVersion(const TDeviceProperties& device) { return device.VersionHi * 256 + device.VersionLo; }

// A loader matches when its model is the family's and its client code is kModuleClient. The
// Ethernet and SMS checks ask this last, so a waiting loader makes the family outdated even when
// its listed instances are current.
bool HasBootLoaderOf(TNauriDataModule& module, const TMsDevice& device) {
  TMsDevice& loaders = *module.BootLoaders;
  for (int i = 0; i < loaders.GetDeviceCount(); ++i) {
    const TBootIdentity& identity = loaders.GetDeviceDescriptor(i)->BootIdentity;
    if (identity.Model == device.Model() && identity.Client == kModuleClient) return true;
  }
  return false;
}

// The two-part form splits at the low byte and does not pad: 517 is shown as 2.5. The other form
// is the plain number.
QString VersionText(int version, bool sixDigitVersion) {
  return sixDigitVersion ? QStringLiteral("%1.%2").arg(version >> 8).arg(version & 255) : QString::number(version);
}

// The newest package of each family and which families are out of date.
class SystemCheck {
 public:
  SystemCheck(TNauriDataModule& dataModule, TSystemUpdateHost& host) : module_(dataModule), host_(host) {}

  void Run() {
    for (Family family : {fController, fDosingPumps, fPumpDimmers, fDensity, fEthernet, fSms}) {
      TUpdatePackageList found;
      const FamilyPackage& package = kPackages[family];
      if (!FindUpdatePackages(&found, FirmwareFolder(), QString::fromLatin1(package.pattern), package.sixDigitVersion,
                              true) ||
          found.isEmpty()) {
        // A family without a package keeps its initial false flag, so its devices are not
        // reported, whatever their version.
        continue;
      }
      packages_[family] = found.front();
      outOfDate_[family] = OutOfDate(family, found.front());
    }
  }

  bool AnyOutOfDate() const {
    for (bool out : outOfDate_)
      if (out) return true;
    return false;
  }
  bool OutOfDate(Family family) const { return outOfDate_[family]; }
  const TUpdatePackage& Package(Family family) const { return packages_[family]; }
  bool OldEthernet() const { return oldEthernet_; }

  // Puts one line per outdated family, in enum order, between the opening text and the closing
  // question. With no flag set just those two texts would remain; the caller asks only when
  // AnyOutOfDate holds.
  QString Question() const {
    QString text = Text(txUpdatesAvailable);
    for (int family = 0; family < kFamilies; ++family) {
      if (!outOfDate_[family]) continue;
      text += QStringLiteral("\n - ") + Text(kPackages[family].name) + QLatin1Char(' ') + Text(txVersion) +
              QLatin1Char(' ') + VersionText(packages_[family].Version, kPackages[family].sixDigitVersion);
    }
    return text + QLatin1Char('\n') + Text(txUpdateNow);
  }

 private:
  bool OutOfDate(Family family, const TUpdatePackage& package) {
    switch (family) {
      case fController: return ControllerOutOfDate(package);
      case fDosingPumps: return ModuleFamilyOutOfDate(TModuleFamily::DosingPumps, package.Version);
      case fPumpDimmers: return ModuleFamilyOutOfDate(TModuleFamily::PumpDimmers, package.Version);
      case fDensity: return ModuleFamilyOutOfDate(TModuleFamily::DensityInterfaces, package.Version);
      case fEthernet: return EthernetOutOfDate(package);
      case fSms: return SmsOutOfDate(package);
      // kFamilies is the count and not a family; naming it keeps the switch complete over the
      // enum.
      case kFamilies: break;
    }
    return false;
  }

  // Four grounds are tried in turn: no controller listed, older firmware, no current language, or
  // a language version below the package's. The items are read for the selected instance, so
  // instance 0 is selected first.
  bool ControllerOutOfDate(const TUpdatePackage& package) {
    TMsDevice& master = *module_.Master;
    if (master.GetDeviceCount() == 0) return true;
    master.SetSelectedDevice(0);
    if (FirmwareVersion(*master.GetDeviceInstance(0)) < package.Version) return true;
    if (static_cast<int>(FindItem(master, "LinguaAttuale")->GetValue()) == kNoLanguage) return true;
    TMsBaseData* languageVersion = FindItem(master, "LanguageVersion");
    // A language version that is not known is no ground for an update.
    if (!languageVersion || !languageVersion->GetDefined()) return false;
    const int version = static_cast<int>(languageVersion->GetValue());
    // Values outside 0 to 99 are disregarded. A package without a language version counts as 0,
    // and no accepted value lies below that.
    return version >= 0 && version <= kHighestLanguageVersion &&
           version < PackageLanguageVersion(package.Path).value_or(0);
  }

  bool ModuleFamilyOutOfDate(TModuleFamily family, int version) {
    const TModuleFamilySettings& settings = FamilySettings(family);
    // settings.Device is a pointer to a member of the data module, which lets one routine serve
    // three families.
    TMsDevice& device = *(module_.*settings.Device);
    // One outdated instance is enough. The qualified name reaches the namespace's function; plain
    // OutOfDate would find the members of this class.
    for (int i = 0; i < device.GetDeviceCount(); ++i)
      if (qyl::update::OutOfDate(settings, *device.GetDeviceInstance(i), version)) return true;
    TMsDevice& loaders = *module_.BootLoaders;
    for (int i = 0; i < loaders.GetDeviceCount(); ++i)
      if (FamilyBootLoader(settings, loaders.GetDeviceDescriptor(i)->BootIdentity, device.Model())) return true;
    return false;
  }

  // Firmware decides first, and the file system matters only when the firmware equals the
  // package's. A device with newer firmware is passed over, so an older file system image in the
  // package does not count against it.
  bool EthernetOutOfDate(const TUpdatePackage& package) {
    TMsDevice& ethernet = *module_.ModuloEthernet;
    const int imageVersion = host_.GetFileSystemPackageVersion(package.Path);
    TMsBaseData* fileSystemVersion = FindItem(ethernet, "FileSystemVersion");
    for (int i = 0; i < ethernet.GetDeviceCount(); ++i) {
      ethernet.SetSelectedDevice(i);
      const int firmware = FirmwareVersion(*ethernet.GetDeviceInstance(i));
      // Raised before the comparisons can return, so it also covers the device that ends the loop.
      // RunUpdates reads it to decide on the cable warning.
      if (firmware < kFirstCurrentEthernet) oldEthernet_ = true;
      if (firmware < package.Version) return true;
      if (firmware > package.Version) continue;
      // Element 0 is the high half: elements 1 and 2 give 0x00010002. The mask stops a negative
      // second element from overwriting the high half.
      const int fileSystem = static_cast<int>(static_cast<uint32_t>(fileSystemVersion->GetVectorElement(0)) << 16 |
                                              (static_cast<uint32_t>(fileSystemVersion->GetVectorElement(1)) & 0xFFFF));
      if (fileSystem < imageVersion) return true;
      // Equal versions do not prove equal content, so only in this case is the host asked to
      // compare the file system itself.
      if (fileSystem == imageVersion && !host_.VerifyEthernetFileSystem(package.Path)) return true;
    }
    return HasBootLoaderOf(module_, ethernet);
  }

  bool SmsOutOfDate(const TUpdatePackage& package) {
    TMsDevice& sms = *module_.ModuloSMS;
    // Filled at the first device whose firmware equals the package's and kept for the others, so
    // the package is read at most once, and not at all when firmware alone decides.
    std::optional<int> memoryVersion;
    TMsBaseData* versioneMemoria = FindItem(sms, "VersioneMemoria");
    for (int i = 0; i < sms.GetDeviceCount(); ++i) {
      sms.SetSelectedDevice(i);
      const int firmware = FirmwareVersion(*sms.GetDeviceInstance(i));
      if (firmware < package.Version) return true;
      if (firmware > package.Version) continue;
      if (!memoryVersion) memoryVersion = host_.GetSmsMemoryPackageVersion(package.Path);
      // Matching firmware is not enough: the memory must be valid and its version defined, loaded
      // and no lower than the package's. The value is used only after the checks that it is there.
      const bool current = module_.IsSmsMemoryValid() && versioneMemoria->GetDefined() && versioneMemoria->GetLoaded() &&
                           static_cast<int>(versioneMemoria->GetValue()) >= *memoryVersion;
      if (!current) return true;
    }
    return HasBootLoaderOf(module_, sms);
  }

  TNauriDataModule& module_;
  TSystemUpdateHost& host_;
  TUpdatePackage packages_[kFamilies];
  bool outOfDate_[kFamilies] = {};
  bool oldEthernet_ = false;
};

void ShowMessage(PromptIcon icon, int text, int caption) {
  OpenPrompt open;
  Prompt().ShowMessage(icon, Text(text), Text(caption));
}

// Updates the outdated families one after another, controller first and density last, using the
// packages found by the check without a new search. The disconnection at the end follows whatever
// the single updates achieved, since they return no result.
void RunUpdates(TNauriDataModule& module, TSystemUpdateHost& host, const SystemCheck& check) {
  if (check.OutOfDate(fController)) {
    // ActionProgramma takes no arguments, so the package path travels through the data module and
    // must be set before the call.
    module.SetUpdatePackagePath(check.Package(fController).Path);
    host.ActionProgramma();
  }
  const auto run = [&check](Family family, auto update) {
    if (check.OutOfDate(family)) update(check.Package(family).Path, check.Package(family).Version);
  };
  run(fDosingPumps, [&host](const QString& path, int version) { host.UpdateDosingPumps(path, version); });
  run(fPumpDimmers, [&host](const QString& path, int version) { host.UpdatePumpDimmers(path, version); });
  run(fEthernet, [&host, &check](const QString& path, int version) {
    if (check.OldEthernet()) ShowMessage(PromptIcon::Warning, txDisconnectNetworkCable, txEthernetUpdateCaption);
    host.UpdateEthernetModule(path, version);
  });
  run(fSms, [&host, &module](const QString& path, int version) {
    host.UpdateSmsModule(path, version);
    module.OldSmsModule = false;
  });
  run(fDensity, [&host](const QString& path, int version) { host.UpdateDensityInterfaces(path, version); });
  host.DisconnectSystem();
}

}  // namespace

void FindBootLoaders(TNauriDataModule& dataModule, TDataModuleDialogs& dialogs, bool smsModule) {
  if (!dataModule.IsConnected()) {
    dataModule.BootLoaders->Connect();
    return;
  }
  dialogs.ShowWaitBox(Text(txSystemConnection), Text(txSearchingBootLoaders));
  dialogs.SetBusyCursor(true);
  // Lets pending events run so that the wait box can appear before the search starts.
  qyl::connection::ProcessBusWorkEvents();
  dataModule.QylMsConnection->SetMinAddress(0);
  dataModule.BootLoaders->FindDevices();
  if (smsModule && dataModule.ModuloSMS->GetDeviceCount() == 0) dataModule.ModuloSMS->FindDevices();
  dialogs.CloseWaitBox();
  dialogs.SetBusyCursor(false);
}

void CheckSystemUpdates(TNauriDataModule& dataModule, TSystemUpdateHost& host, bool interactive) {
  // Taken before ConnectSystem can change it: if nothing needs an update, communication is aborted
  // only when the system was not connected beforehand.
  const bool wasConnected = dataModule.IsConnected();
  TQylMsConnection& connection = *dataModule.QylMsConnection;
  if (!connection.GetBusConnected()) host.ConnectSystem(cmConnect);
  // The return value of ConnectSystem is not used; the state of the bus tells whether there is
  // anything to check.
  if (!connection.GetBusConnected()) return;
  if (interactive) FindBootLoaders(dataModule, host.Dialogs(), true);

  SystemCheck check(dataModule, host);
  check.Run();
  if (dataModule.OldSmsModule) ShowMessage(PromptIcon::Warning, txSmsNeedsUpdate, txSmsModule);
  if (!check.AnyOutOfDate()) {
    // A device waiting in its boot loader is not up to date, though no package here serves it.
    if (interactive && dataModule.BootLoaders->GetDeviceCount() > 0)
      ShowMessage(PromptIcon::Warning, txBootLoaderWithoutPackage, txUpdateSystem);
    else if (interactive)
      ShowMessage(PromptIcon::None, txSystemUpToDate, txUpdateSystem);
    if (!wasConnected) dataModule.AbortCommunication();
    return;
  }
  // The quiet mode covers the question. A refusal switches to full polling, while agreement goes
  // into the updates with the quiet mode still set.
  dataModule.SetRefreshMode(rmQuiet);
  PromptButton answer = pbNo;
  {
    // The inner scope ends the OpenPrompt as soon as the answer is there, before the updates open
    // windows of their own.
    OpenPrompt open;
    answer = Prompt().Ask(PromptIcon::Question, check.Question(), Text(txUpdateSystem), pbYes | pbNo);
  }
  if (answer != pbYes) {
    dataModule.SetRefreshMode(rmFullPolling);
    return;
  }
  RunUpdates(dataModule, host, check);
}

}  // namespace qyl::update
