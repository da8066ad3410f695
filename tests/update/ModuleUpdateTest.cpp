// The Ethernet and SMS module updates against the simulated modules of sim/profiles/default.profile
// on a pty, with module packages the build makes: the firmware, the configuration written back,
// the web file system written from its start page and proved by the module's flash CRC, the SMS
// memory image between its markers, and every bad package refused before the module hears
// anything.
#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>

#include "bus/QylBusWire.h"
#include "connection/TQylMsConnection.h"
#include "data/TMsDevice.h"
#include "sim/SimProfile.h"
#include "tests/forms/support/PageFixture.h"
#include "update/EthernetUpdate.h"
#include "update/FirmwareTransfer.h"
#include "update/ModulePackage.h"
#include "update/Mycrc32.h"
#include "update/SmsUpdate.h"

namespace {

using qyl::sim::Bytes;

const QString kPackages = QStringLiteral(QYL_TEST_PACKAGES_DIR "/");
constexpr uint8_t kSms = 5, kEthernet = 7;
constexpr uint16_t kSimPin = 1, kEthernetPort = 9, kStartPageItem = 10, kUtcTimeOffsetTable = 14;
constexpr uint8_t kSmsMemory = 192;
constexpr int kBootTimeDivisor = 20;
// Flash addresses are page times 264 plus the byte within the page; the CRC ranges and the changed
// byte below are reckoned this way.
constexpr int kPageBytes = 264;

Bytes FileBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  return Bytes(bytes.begin(), bytes.end());
}

const Bytes& EthernetImage() {
  static const Bytes image = FileBytes(QStringLiteral(QYL_TEST_MODULE_PARTS "/image1000.bin"));
  return image;
}

// Eight upper-case digits with leading zeros, as the CRC message shows them: 0x376E6E7 becomes
// 0376E6E7.
QString Hex8(uint32_t value) { return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper(); }

uint32_t Crc(const Bytes& bytes) {
  tCrc32 crc;
  crc.Init();
  crc.Update(bytes.data(), static_cast<unsigned>(bytes.size()));
  return crc.GetCrc();
}

class ModuleUpdateTest : public qyl::test::PageFixture {
 protected:
  // The default installation with its modules' items set away from their profile values before
  // the program reads them: after a transfer the firmware starts from its defaults, so only the
  // restore brings the values back.
  void StartModules(const Change& change = {}) {
    qyl::sim::ProfileResult profile = qyl::sim::LoadProfileFile(QYL_SOURCE_DIR "/sim/profiles/default.profile");
    ASSERT_TRUE(profile.ok) << profile.error;
    if (change) change(profile.installation);
    installation = profile.installation;
    engine = std::make_unique<qyl::sim::SimEngine>(installation);
    // Only the two modules that are updated lose their items after a transfer.
    for (uint8_t device : {kSms, kEthernet})
      engine->ChangeFaults(device, [](qyl::sim::SimFaults& f) { f.boot.itemsBackToProfile = true; });
    // Low byte first: 0x1F90 is port 8080. The firmware's own value is 80, so the two cannot be
    // confused after an update.
    engine->SetItemContents(kEthernet, kEthernetPort, {0x90, 0x1F});
    engine->SetItemContents(kSms, kSimPin, {'4', '3', '2', '1', 0, 0, 0});
    pty = std::make_unique<qyl::sim::SimPty>(*engine);
    // The port has to be in the environment before the module is created and connects.
    setenv("QYLMSBUS_PORTS", pty->SlavePath().c_str(), 1);
    CreateModule();
    ASSERT_TRUE(module->Connect(3));
    module->SetRefreshMode(0);
    qyl::update::SetBootTimeDivisor(kBootTimeDivisor);
    // The requests of the connection itself are dropped, so the log holds only what the test
    // causes.
    engine->ClearRequestLog();
  }
  // Some tests call this between their cases, and the framework calls it once more at the end, so
  // it has to bear being run twice. The divisor is a global setting and goes back to 1 for other
  // tests.
  void TearDown() override {
    qyl::update::SetBootTimeDivisor(1);
    PageFixture::TearDown();
  }
  // The installation with the Ethernet module's file system at that start page.
  static Change StartPage(uint16_t page) {
    // The page is captured by value because the lambda outlives this call. It is stored with the
    // low byte first: 4095 becomes FF 0F.
    return [page](qyl::sim::SimInstallation& installation) {
      for (qyl::sim::SimDevice& device : installation.devices)
        for (qyl::sim::SimItem& item : device.items)
          if (device.address == kEthernet && item.serialCode == kStartPageItem)
            item.contents = {static_cast<uint8_t>(page), static_cast<uint8_t>(page >> 8)};
    };
  }
  QString Composed(int text, const QString& value) const { return Text(text).replace(QStringLiteral("%s"), value); }

  void UpdateEthernet(const char* package = "EthernetGood.dll") {
    qyl::update::EthernetUpdate(*module).UpdateEthernetModule(kPackages + package);
  }
  void UpdateSms(const char* package = "SmsGood.dll") {
    qyl::update::SmsUpdate(*module).UpdateSmsModule(kPackages + package);
  }

  // Returned as copies in the order they were sent, so a test may clear the log and still use
  // them.
  std::vector<qyl::sim::SimRequest> Requests(uint8_t device, int subCode) const {
    std::vector<qyl::sim::SimRequest> found;
    for (const qyl::sim::SimRequest& r : engine->RequestLog())
      if (r.device == device && r.subCode == subCode) found.push_back(r);
    return found;
  }
  // The flash bytes from a page on, across pages, as the module keeps them.
  Bytes Flash(int page, size_t size) const {
    Bytes bytes;
    for (int p = page; bytes.size() < size; ++p) {
      // Pages are numbered on through flash parts of 2048 pages each: page 40 is page 40 of part
      // 0, page 4095 is page 2047 of part 1. Whole pages are collected and the surplus is cut off
      // below: 1000 bytes take four pages, 1056 bytes, less the last 56.
      const Bytes contents = engine->FlashPage(kEthernet, static_cast<uint8_t>(p / 2048), static_cast<uint16_t>(p % 2048));
      bytes.insert(bytes.end(), contents.begin(), contents.end());
    }
    bytes.resize(size);
    return bytes;
  }
  // Empty when nothing was shown, so a text comparison fails instead of reading from an empty
  // list.
  QString LastMessage() const { return prompt.Messages().isEmpty() ? QString() : prompt.Messages().back().text; }
};

TEST(Crc32Test, MatchesTheCheckValuesOfTheStandard) {
  tCrc32 crc;
  crc.Init();
  // With no data the start value comes back unchanged, which shows that no final inversion is
  // applied.
  EXPECT_EQ(crc.GetCrc(), 0xFFFFFFFFu);
  crc.Update("123456789", 9);
  // This is the check value of the CRC-32 with unreflected bits and no final inversion. The common
  // CRC-32 of zip files gives CBF43926 for the same digits, so it cannot stand in for this one.
  EXPECT_EQ(crc.GetCrc(), 0x0376E6E7u);
  // In pieces as in one go; Init starts afresh.
  crc.Init();
  crc.Update("1234", 4);
  crc.Update("56789", 5);
  EXPECT_EQ(crc.GetCrc(), 0x0376E6E7u);
}

TEST_F(ModuleUpdateTest, ImageVersionsOfPackages) {
  CreateModule();
  struct Case {
    const char* package;
    int caption, text;
    int version;
    bool message;
  };
  // A package that does not exist gives version 0 without a word, while one that is there but cut
  // short gives 0 and shows the text and caption passed in.
  const Case cases[] = {
      {"EthernetGood.dll", 546, 606, 0x00010002, false},
      {"SmsGood.dll", 591, 708, 0x0105, false},  // two bytes, 05 01
      {"NoSuchPackage.dll", 546, 606, 0, false},
      {"EthernetTruncated.dll", 546, 606, 0, true},
      {"SmsTruncated.dll", 591, 708, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.package);
    const qsizetype shown = prompt.Messages().size();
    EXPECT_EQ(qyl::update::PackageImageVersion(kPackages + c.package, c.caption, c.text), c.version);
    ASSERT_EQ(prompt.Messages().size(), shown + (c.message ? 1 : 0));
    if (c.message) {
      EXPECT_EQ(prompt.Messages().back().caption, Text(c.caption));
      EXPECT_EQ(LastMessage(), Text(c.text));
    }
  }
}

TEST_F(ModuleUpdateTest, EthernetUpdateWritesFirmwareRestoresItemsAndProvesTheImage) {
  StartModules();
  TQylMsConnection& connection = *module->QylMsConnection;
  // Remembered here because the transfer changes it; the last check wants the same value back.
  const int answerTimeout = connection.AnswerTimeout();
  UpdateEthernet();

  ASSERT_EQ(prompt.Messages().size(), 1) << LastMessage().toStdString();
  EXPECT_EQ(prompt.Messages().back().icon, qyl::PromptIcon::None);
  EXPECT_EQ(LastMessage(), Text(616));
  const std::vector<qyl::sim::SimFirmwareRecord> records = engine->FirmwareRecords(kEthernet);
  ASSERT_FALSE(records.empty());
  EXPECT_TRUE(std::all_of(records.begin(), records.end(), [](const auto& r) { return r.accepted; }));
  // The item the firmware reset is written back; the image lies from page 40 and the module
  // was asked for the CRC of exactly that range.
  EXPECT_EQ(engine->ItemContents(kEthernet, kEthernetPort), (Bytes{0x90, 0x1F}));
  const std::vector<qyl::sim::SimRequest> log = engine->RequestLog();
  EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const auto& r) { return r.item == kUtcTimeOffsetTable; }))
      << "an item that configuration loads leave out was written";
  EXPECT_EQ(Flash(40, EthernetImage().size()), EthernetImage());
  const std::vector<qyl::sim::SimRequest> crcRequests = Requests(kEthernet, 138);
  ASSERT_EQ(crcRequests.size(), 1u);
  // The payload ends with the first and the last address, high byte first. 0x2940 is 10560, or 40
  // times 264; 0x2D27 is 11559, the address of the last of 1000 bytes. The end is inclusive, so an
  // end one higher would take in a byte beyond the image.
  EXPECT_EQ(Bytes(crcRequests[0].payload.end() - 8, crcRequests[0].payload.end()),
            (Bytes{0x00, 0x00, 0x29, 0x40, 0x00, 0x00, 0x2D, 0x27}));
  // The transfer's settings reached the connection; the answer time-out is back.
  EXPECT_EQ(connection.BootTime() * kBootTimeDivisor, 4000);
  EXPECT_EQ(connection.BootBaudRate(), 9600);
  EXPECT_EQ(connection.AnswerTimeout(), answerTimeout);
}

TEST_F(ModuleUpdateTest, NewFirmwareMovingTheStartPageClearsThePagesBetween) {
  StartModules(StartPage(33));
  // The new firmware reports another start page than the old one, so the page has to be read again
  // after the transfer.
  engine->ChangeFaults(kEthernet, [](qyl::sim::SimFaults& f) { f.ethernet.startPageAfterTransfer = 40; });
  for (uint16_t page = 32; page < 41; ++page) engine->SetFlashPage(kEthernet, 0, page, Bytes(kPageBytes, 0x55));
  UpdateEthernet();

  EXPECT_EQ(LastMessage(), Text(616));
  EXPECT_EQ(Flash(32, kPageBytes), Bytes(kPageBytes, 0x55));
  // Pages 33 to 39 lie between the old start and the new one and are filled with zeros; page 32,
  // before the old start, keeps its bytes.
  EXPECT_EQ(Flash(33, 7 * kPageBytes), Bytes(7 * kPageBytes, 0));
  EXPECT_EQ(Flash(40, EthernetImage().size()), EthernetImage());
}

TEST_F(ModuleUpdateTest, AModuleInItsBootLoaderIsAdoptedAtItsAddressWithTheImageAtPage33) {
  StartModules([](qyl::sim::SimInstallation& installation) {
    for (qyl::sim::SimDevice& device : installation.devices)
      if (device.address == kEthernet) device.startsInBootLoader = true;
  });
  // The search for loaders runs before the update and must find the module there, since it is not
  // in the list of Ethernet modules.
  module->QylMsConnection->SetMinAddress(0);
  module->BootLoaders->FindDevices();
  ASSERT_EQ(module->ModuloEthernet->GetDeviceCount(), 0);
  // Other devices may be in their boot loaders too, so the count is compared with this one and not
  // with 0.
  const int loaders = module->BootLoaders->GetDeviceCount();
  ASSERT_GE(loaders, 1);
  engine->ClearRequestLog();
  UpdateEthernet();

  EXPECT_EQ(LastMessage(), Text(616));
  EXPECT_FALSE(engine->FirmwareRecords(kEthernet).empty());
  ASSERT_EQ(module->ModuloEthernet->GetDeviceCount(), 1);
  module->ModuloEthernet->SetSelectedDevice(0);
  EXPECT_EQ(module->ModuloEthernet->GetSelectedAddress(), kEthernet);
  // The device has moved from the list of boot loaders to the list of Ethernet modules and is not
  // in both.
  EXPECT_EQ(module->BootLoaders->GetDeviceCount(), loaders - 1);
  // Nothing restored: the firmware's own values stay.
  EXPECT_EQ(engine->ItemContents(kEthernet, kEthernetPort), (Bytes{80, 0}));
  EXPECT_EQ(Flash(33, EthernetImage().size()), EthernetImage());
}

TEST_F(ModuleUpdateTest, TheModulesCrcAnswerDecidesTheClosingMessage) {
  Bytes changed = EthernetImage();
  // Byte 5 is inverted here as the fault below inverts it in the flash, so the CRC the module will
  // report can be worked out in advance.
  changed[5] = static_cast<uint8_t>(~changed[5]);
  const QString differ = QStringLiteral("Errore CRC: PC = 0x") + Hex8(Crc(EthernetImage())) +
                         QStringLiteral("\nEthernit = 0x") + Hex8(Crc(changed));
  struct Case {
    const char* name;
    std::function<void(qyl::sim::SimFaults&)> fault;
    bool agree;
    QString text;  // besides 616
    qyl::PromptIcon icon;
  };
  // A module that refuses the CRC or answers too short leaves the update a success with a note
  // added to the text. Only a CRC that arrives and differs is an error. The changed flash byte is
  // 40 times 264 plus 5, or 10565, which is byte 5 of the image.
  const Case cases[] = {
      {"refused", [](auto& f) { f.ethernet.crcAnswerBytes = 0; }, true, QStringLiteral("\nCRC not verified"),
       qyl::PromptIcon::None},
      {"short answer", [](auto& f) { f.ethernet.crcAnswerBytes = 3; }, true, QStringLiteral("\nCRC not verified"),
       qyl::PromptIcon::None},
      {"changed byte", [](auto& f) { f.ethernet.changedFlashByte = 40 * kPageBytes + 5; }, false, differ,
       qyl::PromptIcon::Error},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartModules();
    engine->ChangeFaults(kEthernet, c.fault);
    const qsizetype shown = prompt.Messages().size();
    UpdateEthernet();
    ASSERT_EQ(prompt.Messages().size(), shown + 1);
    EXPECT_EQ(prompt.Messages().back().icon, c.icon);
    // When the CRCs differ, the message 616 is not shown at all: the two values replace it.
    EXPECT_EQ(LastMessage(), c.agree ? Text(616) + c.text : c.text);
    EXPECT_EQ(prompt.Messages().back().caption, c.agree ? Text(590) : QStringLiteral("Errore CRC"));
    // The fault is still in force, so a direct check has to agree with the update: true also when
    // the module gave no usable CRC.
    EXPECT_EQ(qyl::update::EthernetUpdate(*module).VerifyEthernetFileSystem(kPackages + "EthernetGood.dll"), c.agree);
    // Each case needs a new installation without the fault of the last one.
    TearDown();
  }
}

TEST_F(ModuleUpdateTest, VerifyAsksTheRangeOfTheImageFromTheStartPage) {
  StartModules(StartPage(33));
  // The check is called directly here, so the test selects the module itself.
  module->ModuloEthernet->SetSelectedDevice(0);
  TQylMsConnection& connection = *module->QylMsConnection;
  const int answerTimeout = connection.AnswerTimeout();
  // The flash is erased: the module's CRC differs from the image's.
  EXPECT_FALSE(qyl::update::EthernetUpdate(*module).VerifyEthernetFileSystem(kPackages + "EthernetLargeImage.dll"));
  const std::vector<qyl::sim::SimRequest> crcRequests = Requests(kEthernet, 138);
  ASSERT_EQ(crcRequests.size(), 1u);
  // 0x2208 is 8712, or 33 times 264, and 0x9F47 is 40775, so the image has 32064 bytes. The start
  // follows the module's own start page, not the page 40 of the default installation.
  EXPECT_EQ(Bytes(crcRequests[0].payload.end() - 8, crcRequests[0].payload.end()),
            (Bytes{0x00, 0x00, 0x22, 0x08, 0x00, 0x00, 0x9F, 0x47}));
  EXPECT_EQ(connection.AnswerTimeout(), answerTimeout);
  // A package without a readable image, or none at all, forces nothing.
  for (const char* package : {"EthernetNoImage.dll", "EthernetTruncated.dll", "NoSuchPackage.dll"})
    EXPECT_TRUE(qyl::update::EthernetUpdate(*module).VerifyEthernetFileSystem(kPackages + package)) << package;
  // The check alone speaks through its result: even the CRC that differs shows no message here.
  EXPECT_TRUE(prompt.Messages().isEmpty());
}

TEST_F(ModuleUpdateTest, AnImageRunningPastTheFlashEndIsRefusedBeforeItsFirstByte) {
  // Only page 4095 is left before the end of the flash, while the image of 1000 bytes needs four
  // pages.
  StartModules(StartPage(4095));
  UpdateEthernet();
  EXPECT_EQ(LastMessage(), Composed(604, QStringLiteral("5")));
  EXPECT_TRUE(Requests(kEthernet, 16).empty());
}

TEST_F(ModuleUpdateTest, BadPackagesShowTheirMessageAndSendNothing) {
  struct Case {
    const char* package;
    bool sms;
    int text;
  };
  const Case cases[] = {
      {"EthernetMissing.dll", false, 599},     {"EthernetTruncated.dll", false, 600},
      {"EthernetNoFirmware.dll", false, 603},  {"EthernetPlainFirmware.dll", false, 603},
      {"EthernetBadFirmwareText.dll", false, 603}, {"EthernetNoImage.dll", false, 606},
      {"SmsMissing.dll", true, 701},           {"SmsTruncated.dll", true, 702},
      {"SmsNoFirmware.dll", true, 706},        {"SmsPlainFirmware.dll", true, 706},
      {"SmsBadFirmwareText.dll", true, 706},   {"SmsNoImage.dll", true, 708},
  };
  // One installation serves all the cases, because none of them may change a module.
  StartModules();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.package);
    const qsizetype shown = prompt.Messages().size();
    engine->ClearRequestLog();
    c.sms ? UpdateSms(c.package) : UpdateEthernet(c.package);
    ASSERT_EQ(prompt.Messages().size(), shown + 1);
    EXPECT_EQ(prompt.Messages().back().icon, qyl::PromptIcon::Error);
    EXPECT_EQ(LastMessage(), Text(c.text));
    const std::vector<qyl::sim::SimRequest> log = engine->RequestLog();
    // Reading is allowed before a package is refused; entering the boot loader and writing memory
    // or data are not.
    EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const auto& r) {
      return r.subCode == qyl::wire::kSysEnterBoot || r.command == qyl::wire::kCmdWriteMemory ||
             r.command == qyl::wire::kCmdWriteData;
    }));
  }
}

TEST_F(ModuleUpdateTest, NoModuleAndNoBootLoaderGivesTheComposedMessage) {
  StartModules([](qyl::sim::SimInstallation& installation) {
    // Both addresses are taken away altogether, so there is neither a module nor a boot loader to
    // update.
    std::erase_if(installation.devices, [](const auto& d) { return d.address == kSms || d.address == kEthernet; });
  });
  UpdateEthernet();
  UpdateSms();
  ASSERT_EQ(prompt.Messages().size(), 2);
  EXPECT_EQ(prompt.Messages()[0].text, Composed(601, QStringLiteral("-1000")));
  EXPECT_EQ(prompt.Messages()[1].text, Composed(704, QStringLiteral("-1000")));
}

TEST_F(ModuleUpdateTest, SmsUpdateWritesTheMemoryBetweenItsMarkers) {
  StartModules();
  TQylMsConnection& connection = *module->QylMsConnection;
  const int answerTimeout = connection.AnswerTimeout();
  UpdateSms();

  ASSERT_EQ(prompt.Messages().size(), 1) << LastMessage().toStdString();
  EXPECT_EQ(LastMessage(), Text(705));
  EXPECT_EQ(prompt.Messages().back().icon, qyl::PromptIcon::None);
  // In order: the invalid marker, the firmware, 64-byte blocks from address 0 that start with the
  // invalid marker, the configuration, the valid marker last.
  const std::vector<qyl::sim::SimRequest> log = engine->RequestLog();
  std::vector<Bytes> memoryWrites;
  // Positions in the log; -1 means not seen. If the firmware or the restore did not happen, the
  // order checks below fail on that value.
  int firstRecord = -1, restored = -1;
  std::vector<int> memoryAt;
  for (size_t i = 0; i < log.size(); ++i) {
    const qyl::sim::SimRequest& r = log[i];
    if (r.device != kSms) continue;
    if (r.command == qyl::wire::kCmdWriteMemory) memoryAt.push_back(static_cast<int>(i));
    if (r.command == qyl::wire::kCmdWriteMemory) memoryWrites.push_back(r.payload);
    // Only the first start of a transfer counts, while for the restore below the last write of the
    // item does.
    if (firstRecord < 0 && r.subCode == qyl::wire::kSysBootBegin) firstRecord = static_cast<int>(i);
    if (r.item == kSimPin && r.command == qyl::wire::kCmdWriteData) restored = static_cast<int>(i);
  }
  // Stops the test before the fixed indexes below could reach past the end.
  ASSERT_GE(memoryAt.size(), 6u);
  // The data stands at the end of a memory write's payload, behind its address, so the markers are
  // compared from the back.
  const auto tail = [](const Bytes& payload, size_t n) { return Bytes(payload.end() - static_cast<long>(n), payload.end()); };
  EXPECT_EQ(tail(memoryWrites.front(), 2), (Bytes{0xAB, 0xBA}));
  // The memory is marked invalid before the firmware is touched, so an update that breaks off
  // leaves no memory that looks complete.
  EXPECT_LT(memoryAt.front(), firstRecord);
  EXPECT_EQ(memoryAt.size(), 1u + 4u + 1u);  // 200 bytes in 4 blocks of 64
  EXPECT_GT(memoryAt[1], firstRecord);
  EXPECT_LT(memoryAt[4], restored);
  // The valid marker follows even the restored configuration, so it appears only when everything
  // before it is done.
  EXPECT_LT(restored, memoryAt.back());
  EXPECT_EQ(tail(memoryWrites.back(), 2), (Bytes{0xAC, 0xCA}));
  const Bytes memory = engine->Memory(kSms, kSmsMemory);
  const Bytes image = FileBytes(QStringLiteral(QYL_TEST_MODULE_PARTS "/image200.bin"));
  EXPECT_EQ(Bytes(memory.begin(), memory.begin() + 2), (Bytes{0xAC, 0xCA}));
  // The first two bytes of the image give way to the marker, so the comparison starts at byte 2.
  EXPECT_EQ(Bytes(memory.begin() + 2, memory.begin() + 200), Bytes(image.begin() + 2, image.end()));
  // Three blocks of 64 hold 192 bytes and the fourth the last 8; the remaining 56 bytes of that
  // block are sent as zeros.
  EXPECT_EQ(Bytes(memory.begin() + 200, memory.begin() + 256), Bytes(56, 0));
  EXPECT_EQ(engine->ItemContents(kSms, kSimPin), (Bytes{'4', '3', '2', '1', 0, 0, 0}));
  EXPECT_EQ(std::count(clock.Waits().begin(), clock.Waits().end(), 2000u), 3);
  EXPECT_EQ(connection.AnswerTimeout(), answerTimeout);
}

TEST_F(ModuleUpdateTest, SmsMemoryRefusalsShowTheirMessages) {
  // Without its memory the module refuses the first marker; with a memory shorter than the image
  // it refuses the block past its end.
  struct Case {
    const char* name;
    std::optional<size_t> memorySize;
    int text;
    const char* code;  // of a composed text
    bool transferred;
  };
  // With 100 bytes of memory the two-byte marker and the first block, 0 to 63, still fit; the
  // second, 64 to 127, does not. By then the firmware is already transferred, unlike in the first
  // case.
  const Case cases[] = {
      {"no memory", std::nullopt, 703, nullptr, false},
      {"short memory", 100, 709, "6", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartModules([&c](qyl::sim::SimInstallation& installation) {
      for (qyl::sim::SimDevice& device : installation.devices) {
        if (device.address != kSms) continue;
        device.memorySpaces.erase(kSmsMemory);
        if (c.memorySize) device.memorySpaces[kSmsMemory] = Bytes(*c.memorySize, 0xFF);
      }
    });
    const qsizetype shown = prompt.Messages().size();
    UpdateSms();
    ASSERT_EQ(prompt.Messages().size(), shown + 1);
    EXPECT_EQ(LastMessage(), c.code ? Composed(c.text, QLatin1String(c.code)) : Text(c.text));
    EXPECT_EQ(!engine->FirmwareRecords(kSms).empty(), c.transferred);
    // A failure after the firmware went over leaves refresh mode 1; one before it leaves the mode
    // 0 that StartModules set.
    EXPECT_EQ(module->RefreshMode, c.transferred ? 1 : 0);
    TearDown();
  }
}

}  // namespace
