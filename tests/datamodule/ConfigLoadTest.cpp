// Configuration files through the data module against the simulator: the custom data a save writes,
// a load onto the same or a changed installation with the mapping of exchanged devices, and what
// a load refuses. Nothing may reach a device before the whole file has been read.
#include <QBuffer>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>

#include "bus/QylBusWire.h"
#include "cipher/FileCipher.h"
#include "configfile/ConfigFileReader.h"
#include "configfile/ConfigFileWriter.h"
#include "configfile/ZlibStream.h"
#include "data/TMsBaseData.h"
#include "data/TQylDataList.h"
#include "datamodule/ItemCatalogue.h"
#include "datamodule/TDeviceMappingModel.h"
#include "tests/datamodule/SimSystemFixture.h"

namespace {

using qyl::sim::Bytes;
using qyl::sim::SimInstallation;
using qyl::sim::SimRequest;

constexpr uint16_t kNewSerial = 0x0A00;  // added to a device's serial code to exchange it
constexpr size_t kNameRow = 24;          // bytes of a NomiDispositivi row: name, address, element

// Besides the three write commands, a request of sub-code 16 counts as a write when its third
// payload byte is 3. The size is tested first because shorter payloads have no such byte.
bool IsWrite(const SimRequest& r) {
  return r.command == qyl::wire::kCmdWriteData || r.command == qyl::wire::kCmdWriteBlock ||
         r.command == qyl::wire::kCmdWriteMemory || (r.subCode == 16 && r.payload.size() > 2 && r.payload[2] == 3);
}

// Returns a reference into the device, so a test changes the installation by assigning to it. It
// throws for an unknown code, which ends the test at the wrong call instead of letting it go on
// with an unchanged installation.
qyl::sim::SimItem& Item(qyl::sim::SimDevice& device, uint16_t serialCode) {
  for (qyl::sim::SimItem& item : device.items)
    if (item.serialCode == serialCode) return item;
  throw std::logic_error("no such item");
}

// Tests save a file from one installation, then start another and load the file onto it. The file
// at `path` outlives each Start, while the engine's request log is what tells whether and when a
// load wrote to a device. loadStart and writesBegin mark positions in that log and belong to the
// latest Load.
class ConfigLoadTest : public SimSystemTest {
 protected:
  // Row 10 of NomiDispositivi names probe 1 of the sensor module.
  static void NameProbeOne(SimInstallation& i, const char* name) {
    Bytes& names = Item(Device(i, kMainUnit), 4).contents;
    // Clears the whole row, bytes 240 to 263, so that no letters of a longer earlier name remain.
    // The new name has to fit in 22 bytes, since the address and the element take the last two.
    std::fill(names.begin() + 10 * kNameRow, names.begin() + 11 * kNameRow, 0);
    std::copy(name, name + std::strlen(name), names.begin() + 10 * kNameRow);
    names[10 * kNameRow + 22] = kSensors;
    names[10 * kNameRow + 23] = 1;
  }

  // Connects to the default installation changed by `change` and saves its configuration.
  void Save(const Change& change = {}) {
    Start(change);
    // A failed ASSERT in this helper leaves Save but not the calling test, which goes on to its
    // own checks.
    ASSERT_TRUE(module->Connect(3));
    // Texts 0, 1 and 7 come back as Sender, Recipients and Password in the saved file. They are
    // written before the save so that the file carries them.
    module->WriteMailText(0, QStringLiteral("tank@example.com"));
    module->WriteMailText(1, QStringLiteral("a@example.com\nb@example.com"));
    module->WriteMailText(7, QStringLiteral("s3cret"));
    ASSERT_TRUE(qyl::configfile::SaveToFile(*module->QylDataList, path));
  }

  // Connects to another installation and loads the file; `writesBegin` is where the first device
  // type's writes began in the request log.
  bool LoadOnto(const Change& change) {
    // False stands for a failed connect as well as for a refused load.
    Start(change);
    if (!module->Connect(3)) return false;
    return Load();
  }

  bool Load() {
    // Forgets the dialogs of the connect, so a test finds just those of this load.
    dialogs.shown.clear();
    // Taken after the connect because connecting writes too, for instance when it resets outputs;
    // those writes must not count as the load's.
    loadStart = engine->RequestLog().size();
    writesBegin = std::nullopt;
    // Keeps the handler already installed, and the wrapper calls it, so the progress dialog still
    // gets its events. Without that the tests on the order of the dialogs would find none.
    auto progress = module->QylDataList->OnLoadProgress;
    module->QylDataList->OnLoadProgress = [this, progress](TMsDevice* device, TLoadProgress stage) {
      // The first progress call marks the end of reading; later calls leave the mark alone.
      if (!writesBegin) writesBegin = engine->RequestLog().size();
      progress(device, stage);
    };
    return module->LoadConfigurationFile(path);
  }

  std::vector<SimRequest> WritesSinceLoad() const {
    std::vector<SimRequest> writes;
    // Works on one copy of the log, so that size and indexes agree throughout the loop.
    const auto log = engine->RequestLog();
    for (size_t i = loadStart; i < log.size(); ++i)
      if (IsWrite(log[i])) writes.push_back(log[i]);
    return writes;
  }

  // No write reached a device while the file was read.
  void ExpectNoWriteBeforeTheEndOfReading() const {
    const auto log = engine->RequestLog();
    // Without any progress call the load never got to its writing stage, and the whole log since
    // loadStart must be free of writes.
    const size_t end = writesBegin.value_or(log.size());
    for (size_t i = loadStart; i < end; ++i) EXPECT_FALSE(IsWrite(log[i])) << "request " << i;
  }

  // Undoes a save in reverse order: decipher, inflate, parse. If inflating fails, the parser gets
  // empty bytes and the lookups in the document find nothing, so the calling test fails at its own
  // comparisons.
  QDomDocument Document() const {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QBuffer packed;
    packed.open(QIODevice::WriteOnly);
    EXPECT_EQ(DecryptFileStream(&file, &packed), fcOk);
    QDomDocument document;
    document.setContent(ZlibInflate(packed.data(), 1 << 26).value_or(QByteArray()));
    return document;
  }

  // Replaces the file with the document, enciphered as a save does.
  void Rewrite(const QDomDocument& document) const {
    // Compresses first and enciphers second, the order Document relies on. The buffer works
    // directly on `packed`, which therefore has to stay alive until the file is written.
    QByteArray packed = ZlibCompress(document.toByteArray()).value_or(QByteArray());
    QBuffer source(&packed);
    source.open(QIODevice::ReadOnly);
    ASSERT_EQ(SaveEncryptedFile(&source, path), fcOk);
  }

  // An installation with one power unit, the second one gone.
  static void OnePowerUnit(SimInstallation& i) {
    std::erase_if(i.devices, [](const qyl::sim::SimDevice& d) { return d.address == kPowerUnit2; });
    Bytes& rows = Item(Device(i, kMainUnit), 10).contents;
    // A row of this table is three bytes, outputs first and then the address. The first row stays
    // and the rest become 255, the mark of an empty row; otherwise the table would still name the
    // removed unit.
    std::fill(rows.begin() + 3, rows.end(), 255);
  }

  // A main unit whose DefinizioneCiabatte rows hold the address, then the outputs.
  static void TwoByteRows(SimInstallation& i, const Bytes& rows) {
    qyl::sim::SimItem& table = Item(Device(i, kMainUnit), 10);
    // Field widths, element size and contents have to change together: two one-byte fields make a
    // two-byte row, and 16 bytes keep the table at eight rows.
    table.fieldWidths = {1, 1};
    table.elementSize = 2;
    table.contents = rows;
    table.contents.resize(16, 255);
  }

  // The ID attribute is decimal, so 0x2001 is found as 8193. An unknown code gives a null element,
  // whose children and texts are null or empty in turn.
  static QDomElement Instance(const QDomDocument& document, int serialCode) {
    const QDomNodeList instances = document.elementsByTagName(QStringLiteral("IstanzaDispositivo"));
    for (int i = 0; i < instances.size(); ++i)
      if (instances.at(i).toElement().attribute(QStringLiteral("ID")).toInt() == serialCode)
        return instances.at(i).toElement();
    return {};
  }

  // Gives an empty string when the child does not exist, so a comparison with the expected text
  // fails without a crash.
  static QString Custom(const QDomElement& instance, const QString& child) {
    return instance.firstChildElement(QStringLiteral("CustomData")).firstChildElement(child).text();
  }

  // Declared before `path`, whose initializer uses it; members are initialized in order of
  // declaration. The folder and the file in it go away with the fixture.
  QTemporaryDir folder;
  QString path = folder.filePath(QStringLiteral("system.cfg"));
  size_t loadStart = 0;
  std::optional<size_t> writesBegin;
};

TEST_F(ConfigLoadTest, ASaveWritesTheCustomDataOfEveryDevice) {
  Save([](SimInstallation& i) {  // the second power unit has no row of DefinizioneCiabatte
    // One row in use: 8 outputs at address 1.
    Item(Device(i, kMainUnit), 10).contents = {8, 1, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                               255, 255, 255, 255, 255, 255, 255, 255};
  });
  const QDomDocument document = Document();
  const QDomElement stamp = document.documentElement().firstChildElement();
  EXPECT_EQ(stamp.tagName(), QStringLiteral("CustomData"));
  EXPECT_EQ(stamp.attribute(QStringLiteral("Client")), QStringLiteral("4"));
  EXPECT_EQ(stamp.attribute(QStringLiteral("Version")), QStringLiteral("2"));

  const QDomElement unit = Instance(document, 0x2001);
  EXPECT_EQ(Custom(unit, "Index"), "0");
  EXPECT_EQ(Custom(unit, "Address"), "1");
  EXPECT_EQ(Custom(unit, "Uscite"), "8");
  const QDomElement name = unit.firstChildElement("CustomData").firstChildElement("Names").firstChildElement("Name");
  EXPECT_EQ(name.text(), "Lights and filter");
  EXPECT_EQ(name.attribute("Element"), "0");
  // Without a row there is no index, address or output count to save, so the element has no
  // children.
  EXPECT_FALSE(Instance(document, 0x2002).firstChildElement("CustomData").hasChildNodes());

  EXPECT_EQ(Custom(Instance(document, 0x4001), "Pumps"), "4");
  const QDomNodeList probes = Instance(document, 0x3001).firstChildElement("CustomData").elementsByTagName("Probe");
  ASSERT_EQ(probes.size(), 4);
  // The third probe has type 2, probe index 2 and row index 2; its name is empty because no name
  // was given to it.
  EXPECT_EQ(probes.at(2).firstChildElement("Type").text(), "2");
  EXPECT_EQ(probes.at(2).firstChildElement("ProbeIndex").text(), "2");
  EXPECT_EQ(probes.at(2).firstChildElement("Index").text(), "2");
  EXPECT_TRUE(probes.at(2).firstChildElement("Name").text().isEmpty());
  EXPECT_FALSE(probes.at(0).firstChildElement("Name").isNull());

  const QDomElement ethernet = Instance(document, 0x7001);
  EXPECT_EQ(Custom(ethernet, "Name"), "Network");
  const QDomElement mail = ethernet.firstChildElement("CustomData").firstChildElement("Mail");
  EXPECT_EQ(mail.firstChildElement("Sender").text(), "tank@example.com");
  EXPECT_EQ(mail.firstChildElement("Recipients").text(), "a@example.com\nb@example.com");  // XML reads CR LF as LF
  EXPECT_EQ(mail.firstChildElement("Password").text(), "s3cret");
  // The element is expected even though Save writes no text for it.
  EXPECT_FALSE(mail.firstChildElement("SubjPeriodic").isNull());
  // The SMS module's string pointers were never read.
  EXPECT_FALSE(Instance(document, 0x5001).firstChildElement("CustomData").hasChildNodes());
}

// The first power unit exchanged for one with as many outputs at another address and row; every
// other module exchanged too. Rows and names follow the file.
TEST_F(ConfigLoadTest, ALoadOntoAnExchangedInstallationPutsEveryDevicesDataBack) {
  Save([](SimInstallation& i) { NameProbeOne(i, "pH"); });
  // The unit's item 4 as it was at the save, compared after the load with what the exchanged unit
  // holds.
  const Bytes program = engine->ItemContents(kPowerUnit1, 4);
  // Renames the probe and saves over the first file. The other installation calls it "Probe", so
  // finding "Tank pH" at the end proves that the name came from the file.
  module->SetElementName(kSensors, 1, QStringLiteral("Tank pH"));
  ASSERT_TRUE(qyl::configfile::SaveToFile(*module->QylDataList, path));

  dialogs.mapping = [](TDeviceMappingModel& model) {
    EXPECT_EQ(model.Kind(), TMappingKind::PowerUnits);
    // The second power unit still matches by serial code, which leaves one unit to assign.
    EXPECT_EQ(model.RowCount(), 1);
    EXPECT_FALSE(model.ButtonOkClick());  // a row without a value
    // Entry 0 is the empty choice and 1 the file's unit. OK is refused while the row stands on the
    // empty one.
    EXPECT_EQ(model.ListRealDevicesGetPickList(0), (std::vector<int>{0, 1}));
    EXPECT_TRUE(model.ListRealDevicesStringsChange(0, 1));
    EXPECT_TRUE(model.ButtonOkClick());
    return TMappingResult::Ok;
  };
  const bool loaded = LoadOnto([](SimInstallation& i) {
    qyl::sim::SimDevice& unit = Device(i, kPowerUnit1);
    unit.serialCode += kNewSerial;
    unit.address = 9;
    // Overwrites the new unit's item 4 with 255, so equality with `program` below can only come
    // from the load.
    std::fill(Item(unit, 4).contents.begin(), Item(unit, 4).contents.end(), 255);
    qyl::sim::SimDevice& main = Device(i, kMainUnit);
    Item(main, 2).contents[9] = 9;                 // IdentificativiSlave names the new address
    Item(main, 10).contents = {4, 2, 0, 8, 9, 0};  // its row is the second now
    Item(main, 10).contents.resize(24, 255);
    // Sensors, pumps, SMS and Ethernet get new serial codes but keep their addresses, one module
    // of each kind.
    for (uint8_t address : {kSensors, kPumps, kSms, kEthernet}) Device(i, address).serialCode += kNewSerial;
    Item(main, 4).contents[2 * kNameRow + 22] = 9;  // the row of "Heaters" names the new unit
    NameProbeOne(i, "Probe");
  });
  ASSERT_TRUE(loaded);
  ExpectNoWriteBeforeTheEndOfReading();
  EXPECT_TRUE(dialogs.shown.contains("mapping 0"));
  EXPECT_EQ(engine->ItemContents(9, 4), program);
  const Bytes rows = engine->ItemContents(kMainUnit, 10);
  // The exchanged unit returns to the first row, its place in the file, but with its present
  // address 9 and not the file's 1.
  EXPECT_EQ(Bytes(rows.begin(), rows.begin() + 6), (Bytes{8, 9, 0, 4, 2, 0}));
  EXPECT_EQ(module->GetElementName(kSensors, 1), QStringLiteral("Tank pH"));
  EXPECT_EQ(module->ReadMailText(0), QStringLiteral("tank@example.com"));
  EXPECT_EQ(module->ReadMailText(7), QStringLiteral("s3cret"));
  EXPECT_TRUE(dialogs.shown.contains("result 1"));  // the sensors were paired by their types
  // The progress dialog opens, then changes to mode 1, then closes; the two comparisons chain
  // through "mode 1".
  EXPECT_LT(dialogs.shown.indexOf("progress"), dialogs.shown.indexOf("mode 1"));
  EXPECT_LT(dialogs.shown.indexOf("mode 1"), dialogs.shown.indexOf("progress closed"));
  // The file has this name under address 1. It must follow the unit to address 9.
  EXPECT_EQ(module->GetElementName(9, 0), QStringLiteral("Lights and filter"));
  EXPECT_TRUE(prompt.Messages().isEmpty());
}

// ---- devices the file and the system do not match by serial code ----

TEST_F(ConfigLoadTest, OneExchangedPowerUnitTakesTheFileOnlyWithAsManyOutputs) {
  Save(OnePowerUnit);
  const Bytes program = engine->ItemContents(kPowerUnit1, 4);
  const auto exchanged = [](uint8_t outputs) {
    // The inner function runs later, inside Start, so it holds its own copy of the number of
    // outputs.
    return [outputs](SimInstallation& i) {
      OnePowerUnit(i);
      qyl::sim::SimDevice& unit = Device(i, kPowerUnit1);
      unit.serialCode += kNewSerial;
      // Item 0 is the unit's number of outputs, the value that decides whether the file's unit
      // fits.
      Item(unit, 0).contents = {outputs};
      std::fill(Item(unit, 4).contents.begin(), Item(unit, 4).contents.end(), 255);
    };
  };
  ASSERT_TRUE(LoadOnto(exchanged(8)));
  // With one unmatched unit on each side and equal outputs there is nothing to ask.
  EXPECT_FALSE(dialogs.shown.contains("mapping 0"));
  EXPECT_EQ(engine->ItemContents(kPowerUnit1, 4), program);

  // With 6 outputs against the file's 8 the load is refused, and not one write may reach the
  // system.
  EXPECT_FALSE(LoadOnto(exchanged(6)));  // fails without a message
  EXPECT_TRUE(prompt.Messages().isEmpty());
  EXPECT_TRUE(WritesSinceLoad().empty());
}

TEST_F(ConfigLoadTest, AnExchangedPumpModuleWithOtherPumpsWarnsAndKeepsItsOwnData) {
  Save();
  const auto exchanged = [](uint8_t pumps) {
    return [pumps](SimInstallation& i) {
      qyl::sim::SimDevice& module = Device(i, kPumps);
      module.serialCode += kNewSerial;
      Item(module, 0).contents = {pumps};
      // Differs from the file's contents in every byte that is not zero there, so either outcome
      // can be told from the other.
      Item(module, 7).contents = {1, 30, 0, 5, 0};
    };
  };
  // With the file's four pumps the module takes over the file's data without a word.
  ASSERT_TRUE(LoadOnto(exchanged(4)));
  EXPECT_EQ(engine->ItemContents(kPumps, 7), (Bytes{0, 60, 0, 10, 0}));  // the file's ConfigDosatore
  EXPECT_TRUE(prompt.Messages().isEmpty());

  // With two pumps the load still succeeds, unlike that of a power unit with other outputs: it
  // warns and leaves the module's own item 7 in place.
  ASSERT_TRUE(LoadOnto(exchanged(2)));
  ASSERT_EQ(prompt.Messages().size(), 1);
  EXPECT_EQ(prompt.Messages()[0].text, Text(665));
  EXPECT_EQ(prompt.Messages()[0].caption, Text(659));
  EXPECT_EQ(engine->ItemContents(kPumps, 7), (Bytes{1, 30, 0, 5, 0}));
}

// Both power units exchanged: each row offers only the file's units of its size not yet chosen.
TEST_F(ConfigLoadTest, TwoExchangedPowerUnitsGoThroughTheDialog) {
  Save();
  const Bytes program = engine->ItemContents(kPowerUnit1, 4);
  const Change exchanged = [](SimInstallation& i) {
    for (uint8_t address : {kPowerUnit1, kPowerUnit2}) {
      Device(i, address).serialCode += kNewSerial;
      std::fill(Item(Device(i, address), 4).contents.begin(), Item(Device(i, address), 4).contents.end(), 255);
    }
  };
  dialogs.mapping = [](TDeviceMappingModel& model) {
    EXPECT_EQ(model.RowCount(), 2);
    // The empty choice plus the file's two units.
    EXPECT_EQ(model.PickList().size(), 3);
    // The row's key is its number of outputs. The test looks for the unit of 8 by key, so it does
    // not depend on the order of the rows.
    const int eight = model.GetRow(0).key == 8 ? 0 : 1;
    EXPECT_EQ(model.ListRealDevicesGetPickList(eight).size(), 2u);  // the empty one and the unit of 8
    // Offers the row a unit of the other size, taken from the other row's list; the model must
    // refuse it.
    EXPECT_FALSE(model.ListRealDevicesStringsChange(eight, model.ListRealDevicesGetPickList(1 - eight)[1]));
    EXPECT_TRUE(model.ListRealDevicesStringsChange(eight, model.ListRealDevicesGetPickList(eight)[1]));
    // One row is still empty, so OK has to fail until the second is filled too.
    EXPECT_FALSE(model.ButtonOkClick());
    EXPECT_TRUE(model.ListRealDevicesStringsChange(1 - eight, model.ListRealDevicesGetPickList(1 - eight)[1]));
    EXPECT_TRUE(model.ButtonOkClick());
    return TMappingResult::Ok;
  };
  ASSERT_TRUE(LoadOnto(exchanged));
  EXPECT_EQ(engine->ItemContents(kPowerUnit1, 4), program);
  ExpectNoWriteBeforeTheEndOfReading();

  // Cancelling fails the whole load, even for devices that did match, and leaves the system
  // untouched.
  dialogs.mapping = [](TDeviceMappingModel&) { return TMappingResult::Cancel; };
  EXPECT_FALSE(LoadOnto(exchanged));
  EXPECT_TRUE(WritesSinceLoad().empty());
}

// Two probes of type 0 on the exchanged module: its type-0 probes cannot pair by type.
TEST_F(ConfigLoadTest, ACancelledSensorDialogFailsTheLoadAndMarksTheSensorsRow) {
  Save();
  dialogs.mapping = [](TDeviceMappingModel& model) {
    EXPECT_EQ(model.Kind(), TMappingKind::Sensors);
    EXPECT_EQ(model.RowCount(), 1);  // the probe without a row of DefinizioneSensori has no line
    return TMappingResult::Cancel;
  };
  EXPECT_FALSE(LoadOnto([](SimInstallation& i) {
    Device(i, kSensors).serialCode += kNewSerial;
    // Probe types of the exchanged module. Two of type 0 are ambiguous, which is why the dialog
    // opens for them.
    Item(Device(i, kSensors), 1).contents = {0, 0, 2, 3};
  }));
  EXPECT_TRUE(WritesSinceLoad().empty());
  // Looks for the last mention of the row because its failure must be the latest thing shown about
  // it. The ASSERT is needed since -1 would make the next line read entry 0.
  const qsizetype row = dialogs.shown.lastIndexOf("row 3");
  ASSERT_GE(row, 0);
  EXPECT_EQ(dialogs.shown.value(row + 1), "result 0");
}

// Unlike sensors, pumps and power units, an exchanged light dimmer is not paired with the file's
// by any other means.
TEST_F(ConfigLoadTest, AnExchangedLightDimmerFailsTheLoad) {
  Save();
  EXPECT_FALSE(LoadOnto([](SimInstallation& i) { Device(i, kLights).serialCode += kNewSerial; }));
  EXPECT_TRUE(WritesSinceLoad().empty());
}

// ---- what a load refuses ----

TEST_F(ConfigLoadTest, TheListStampChecksTheClientAndAsksWithoutAVersion) {
  Start();
  QDomDocument document;
  QDomElement stamp = document.createElement(QStringLiteral("CustomData"));
  struct Case {
    const char* client;
    bool version;
    qyl::PromptButton answer;
    bool abort;
    int questions;
  };
  // Client 4 with a version passes unasked, so the queued No is not used. Another number, or text
  // that is no number, aborts unasked despite the queued Yes. Without a version the answer
  // decides.
  for (const Case& c : {Case{"4", true, qyl::pbNo, false, 0}, Case{"5", true, qyl::pbYes, true, 0},
                        Case{"x", true, qyl::pbYes, true, 0}, Case{"4", false, qyl::pbYes, false, 1},
                        Case{"4", false, qyl::pbNo, true, 1}}) {
    // A prompt of its own for each case, so questions and unused answers do not carry over to the
    // next.
    qyl::ScriptedPrompt answers;
    answers.QueueAnswer(c.answer);
    stamp.setAttribute(QStringLiteral("Client"), QString::fromLatin1(c.client));
    // A save writes 2, yet 7 passes without a question: having a version is what counts here.
    if (c.version) stamp.setAttribute(QStringLiteral("Version"), QStringLiteral("7"));
    else stamp.removeAttribute(QStringLiteral("Version"));
    // Starts as the opposite of what is expected, so the handler has to set it in both directions.
    bool abort = !c.abort;
    module->QylDataListReadCustomListData(module->QylDataList.get(), stamp, abort);
    EXPECT_EQ(abort, c.abort) << c.client << c.version;
    ASSERT_EQ(answers.Questions().size(), c.questions);
    if (c.questions) {
      EXPECT_EQ(answers.Questions()[0].text, Text(664));
    }
  }
  // A null node, as from a list without a stamp, must clear the flag and let the load go on.
  bool abort = true;
  module->QylDataListReadCustomListData(module->QylDataList.get(), QDomNode(), abort);
  EXPECT_FALSE(abort);
}

// A damaged number of the custom data fails the load before anything is written.
TEST_F(ConfigLoadTest, DamagedNumbersFailTheLoadWithNothingWritten) {
  Save();
  struct Case {
    int serialCode;
    const char* path;  // child of CustomData, "Probe/..." for the first probe
    const char* value;
  };
  // The values cover text, an empty string, a lone sign, a number with a letter after it, and
  // numbers out of range: 99 is no row of a table of eight.
  for (const Case& c : {Case{0x2001, "Index", "x"}, Case{0x2001, "Index", "99"}, Case{0x2002, "Uscite", "4a"},
                        Case{0x4001, "Pumps", ""}, Case{0x3001, "Probe/Type", "t"}, Case{0x3001, "Probe/Index", "40"},
                        Case{0x3001, "Probe/ProbeIndex", "-"}}) {
    // Saves afresh for each case, so damage from the previous one is gone from both file and
    // document.
    Save();
    QDomDocument document = Document();
    QDomElement node = Instance(document, c.serialCode).firstChildElement(QStringLiteral("CustomData"));
    for (const QString& step : QString::fromLatin1(c.path).split(QLatin1Char('/'))) node = node.firstChildElement(step);
    ASSERT_FALSE(node.isNull()) << c.path;
    node.firstChild().setNodeValue(QString::fromLatin1(c.value));
    // An element without text has no child node to change; the value then needs a text node of its
    // own.
    if (node.firstChild().isNull()) node.appendChild(document.createTextNode(QString::fromLatin1(c.value)));
    Rewrite(document);
    // Loads onto the very installation that was saved, so the damaged value is the only reason
    // left for a failure.
    EXPECT_FALSE(Load()) << c.path << " = " << c.value;
    EXPECT_TRUE(WritesSinceLoad().empty()) << c.path;
  }
}

TEST_F(ConfigLoadTest, AnOlderFileFillsTheTablesItLacks) {
  Save();
  QDomDocument document = Document();
  QDomElement main = Instance(document, 0x1001);
  for (const char* name : {"TempoProgrammiComplessi", "UsciteProgrammiComplessi", "PompeProgrammiComplessi"})
    for (QDomElement data = main.firstChildElement("Data"); !data.isNull(); data = data.nextSiblingElement("Data"))
      if (data.attribute("Name") == QLatin1String(name)) {
        main.removeChild(data);
        // The removed element has no next sibling any more, so the search must end here; each name
        // is removed once.
        break;
      }
  Rewrite(document);
  // Zeroes the tables first, so the values checked below must have been written by the load.
  engine->SetItemContents(kMainUnit, 43, Bytes(16, 0));
  engine->SetItemContents(kMainUnit, 46, Bytes(56, 0));
  ASSERT_TRUE(Load());
  EXPECT_EQ(engine->ItemContents(kMainUnit, 43), Bytes(16, 0xFF));
  Bytes pumpRows;
  // The default row is not uniform: bytes 3 and 4 are 0 and the others 255. Eight rows of seven
  // bytes fill the 56.
  for (int row = 0; row < 8; ++row) pumpRows.insert(pumpRows.end(), {255, 255, 255, 0, 0, 255, 255});
  EXPECT_EQ(engine->ItemContents(kMainUnit, 46), pumpRows);
}

TEST_F(ConfigLoadTest, ManualOutputStatesOfOtherDimensionsAndTheSamplingPeriods) {
  Save([](SimInstallation& i) {
    Item(Device(i, kMainUnit), 17).contents = {1, 2, 3, 4, 5, 6, 7, 8};
    Item(Device(i, kMainUnit), 25).contents[0] = 5;  // the file's type 0 samples every 5 hours
    Item(Device(i, kMainUnit), 25).contents[5] = 9;
  });
  ASSERT_TRUE(LoadOnto([](SimInstallation& i) {
    qyl::sim::SimItem& manual = Item(Device(i, kMainUnit), 17);
    // The row count and the contents must shrink together.
    manual.rows = 6;  // six rows of one byte, where the file has eight
    manual.contents = Bytes(6, 0);
  }));
  // The file's first six rows are taken and its last two dropped; differing dimensions do not fail
  // the load.
  EXPECT_EQ(engine->ItemContents(kMainUnit, 17), (Bytes{1, 2, 3, 4, 5, 6}));
  // Four two-byte periods, low byte first: the type-0 probe goes to 5 and the others stay at 1.
  // The 9 set above appears in none of them.
  EXPECT_EQ(engine->ItemContents(kSensors, 5), (Bytes{5, 0, 1, 0, 1, 0, 1, 0}));
  size_t periodWrites = 0;
  // The second payload byte is the item's serial code, here the periods in item 5.
  for (const SimRequest& r : WritesSinceLoad()) periodWrites += r.device == kSensors && r.payload.size() > 1 && r.payload[1] == 5;
  EXPECT_EQ(periodWrites, 1u);  // probes already at their type's period are not written
}

TEST_F(ConfigLoadTest, TwoByteRowsOfDefinizioneCiabatteReadAndFollowTheFile) {
  Save([](SimInstallation& i) { TwoByteRows(i, {1, 8, 2, 4}); });
  // In this layout the address comes first, while three-byte rows start with the outputs. The
  // module has to find both positions from the table's fields.
  EXPECT_EQ(module->PowerUnitAddressField, 0);
  EXPECT_EQ(module->PowerUnitOutputsField, 1);
  EXPECT_EQ(module->GetPowerUnitDefinition(1, 0), kPowerUnit2);
  EXPECT_EQ(module->GetPowerUnitDefinition(1, 1), 4);
  EXPECT_TRUE(module->HasPowerUnits());
  EXPECT_EQ(Custom(Instance(Document(), 0x2002), "Uscite"), "4");

  ASSERT_TRUE(LoadOnto([](SimInstallation& i) { TwoByteRows(i, {2, 4, 1, 8}); }));
  const Bytes rows = engine->ItemContents(kMainUnit, 10);
  EXPECT_EQ(Bytes(rows.begin(), rows.begin() + 4), (Bytes{1, 8, 2, 4}));  // each unit back at its file row
}

TEST_F(ConfigLoadTest, TheCompositionCountsOutputsAndSensorTypes) {
  Save();
  loadStart = engine->RequestLog().size();
  EXPECT_TRUE(qyl::configfile::CheckSystemComposition(*module->QylDataList, path));
  // Byte 3 starts the second row, so the second unit now has 6 outputs where the file has 4.
  Start([](SimInstallation& i) { Item(Device(i, kMainUnit), 10).contents[3] = 6; });
  ASSERT_TRUE(module->Connect(3));
  EXPECT_FALSE(qyl::configfile::CheckSystemComposition(*module->QylDataList, path));
  EXPECT_EQ(module->SelectedPowerUnit, 7);  // the check leaves the last row selected
  // The outputs are back at their defaults here, so the changed sensor table alone must make the
  // check fail.
  Start([](SimInstallation& i) { Item(Device(i, kMainUnit), 11).contents[9] = 4; });
  ASSERT_TRUE(module->Connect(3));
  EXPECT_FALSE(qyl::configfile::CheckSystemComposition(*module->QylDataList, path));
  EXPECT_TRUE(WritesSinceLoad().empty());
}

}  // namespace
