// Loading configuration files into the data model over the real bus library and the simulated
// controller system: devices changed after a save are restored with one download per item,
// instances that do not match are paired through the handler, bad documents write nothing, and
// the composition check compares the file with the connected system, and the check of the values
// before a load refuses what the load would refuse.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDomDocument>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <tuple>

#include "cipher/FileCipher.h"
#include "configfile/ConfigFileReader.h"
#include "configfile/ConfigFileWriter.h"
#include "configfile/ZlibStream.h"
#include "bus/QylBusWire.h"
#include "tests/components/data/SimInstallationFixture.h"
#include "data/TCustomTransformation.h"
#include "data/TLinearTransformation.h"

namespace {

using namespace simdata;

// Bus addresses of the modules whose items are saved, changed and compared.
// LoadProgressFramesEachTypesWrites expects one BeforeReadDeviceData call per entry, so a sensor
// module added to the simulation has to be listed here too.
constexpr uint8_t kSensors[] = {kBig, kLittle, kSmallBuffer};

// Every test starts from one reference state taken twice: as the XML in document and as the device
// contents in saved. A test then alters the devices with ChangeDevices, loads the document or an
// edited copy, and compares the simulated devices with saved. The buffers of the data model are
// not touched by ChangeDevices, so at that point they still hold the reference values.
class ConfigFileBus : public ::testing::Test, public Fixture {
 protected:
  // The transformation has to be set before the save, because the document then holds Level in
  // user units, such as 0.7, and several tests search for exactly that cell text.
  void SetUp() override {
    ASSERT_TRUE(ConnectAll());
    tenths.setObjectName(QStringLiteral("Tenths"));
    tenths.CoeffD = 10;
    level->SetTransformation(&tenths);
    ASSERT_TRUE(sensors->InitData());
    QBuffer stream(&document);
    stream.open(QIODevice::WriteOnly);
    ASSERT_TRUE(qyl::configfile::SaveToStream(list, &stream));
    // The reference is read straight from the simulated devices, not from the buffers, so a wrong
    // download cannot hide behind a buffer that looks right.
    for (uint8_t address : kSensors)
      for (int k = 0; k < sensors->GetDataCount(); ++k) {
        const auto code = static_cast<uint16_t>(sensors->GetData(k)->SerialCode());
        saved[{address, code}] = engine_.ItemContents(address, code);
      }
  }

  // Every item of every sensor module gets other contents of the same length.
  void ChangeDevices() {
    // Items without contents are passed over, as there is nothing to replace. The length stays the
    // same because only the values are meant to differ from the file, not the shape of the item.
    for (const auto& [key, contents] : saved)
      if (!contents.empty())
        engine_.SetItemContents(key.first, key.second, Bytes(contents.size(), 0x11));
    // From here on the log holds just what the code under test sends, which every check of
    // Writes() relies on.
    engine_.ClearRequestLog();
  }

  // QBuffer takes a pointer to a byte array that can be changed, so it gets a copy and the
  // caller's text stays as it was.
  bool Load(const QByteArray& text) {
    QByteArray copy = text;
    QBuffer stream(&copy);
    stream.open(QIODevice::ReadOnly);
    return qyl::configfile::LoadFromStream(list, &stream);
  }

  // The check of the values before a load, on the document saved as a configuration file.
  bool CheckValues(const QByteArray& text) {
    // Each call overwrites the same file in the temporary directory of the test. The text is
    // compressed first and encrypted second, the form in which CheckFileValues gets a file.
    const QString path = files.filePath(QStringLiteral("checked.cfg"));
    QBuffer body;
    body.setData(ZlibCompress(text).value());
    body.open(QIODevice::ReadOnly);
    EXPECT_EQ(SaveEncryptedFile(&body, path), fcOk);
    return qyl::configfile::CheckFileValues(list, path);
  }

  // Every buffer and Loaded flag of every sensor item and instance.
  std::vector<std::pair<std::vector<uint8_t>, bool>> Buffers() const {
    // An instance that lacks an item has no descriptor and adds no entry. Two snapshots can be
    // compared position by position as long as no item or instance is added between them.
    std::vector<std::pair<std::vector<uint8_t>, bool>> buffers;
    for (int k = 0; k < sensors->GetDataCount(); ++k)
      for (int i = 0; i < sensors->GetDeviceCount(); ++i)
        if (const TDataDescriptor* record = sensors->GetData(k)->GetDescriptor(i))
          buffers.emplace_back(record->Buffer, record->Loaded);
    return buffers;
  }

  // at() throws for a pair that SetUp did not record, so a wrong address or code fails the test
  // instead of comparing with empty contents.
  Bytes Original(uint8_t address, uint16_t code) const { return saved.at({address, code}); }

  // Compares every recorded item of the module, so one item left at 0x11 is enough for false. An
  // address without recorded items would give true.
  bool Matches(uint8_t address) const {
    for (const auto& [key, contents] : saved)
      if (key.first == address && engine_.ItemContents(address, key.second) != contents)
        return false;
    return true;
  }

  // The write requests of the log as (device, command, payload), sorted.
  std::vector<std::tuple<uint8_t, uint8_t, Bytes>> Writes() const {
    // Sorting makes the result independent of the order in which items and modules were written.
    // Repeated requests stay in the list, so an item downloaded twice still shows as a difference.
    std::vector<std::tuple<uint8_t, uint8_t, Bytes>> writes;
    for (const qyl::sim::SimRequest& r : engine_.RequestLog())
      if (r.command == qyl::wire::kCmdWriteData || r.command == qyl::wire::kCmdWriteBlock)
        writes.emplace_back(r.device, r.command, r.payload);
    std::sort(writes.begin(), writes.end());
    return writes;
  }

  // The document with one text replaced.
  QByteArray Edited(const QString& from, const QString& to) const {
    // Every occurrence is replaced, which for an element name covers the opening and the closing
    // tag. The check that the text is there keeps an edit that changes nothing from letting a test
    // pass on the plain document.
    QString text = QString::fromUtf8(document);
    EXPECT_TRUE(text.contains(from)) << from.toStdString();
    return text.replace(from, to).toUtf8();
  }

  // The document after a change of its tree.
  QByteArray EditedTree(const std::function<void(QDomElement& root)>& change) const {
    // QDomElement is a handle on a shared tree: what the callback does to root, or to nodes
    // reached from it, shows up in dom when it is written out again.
    QDomDocument dom;
    EXPECT_TRUE(dom.setContent(document));
    QDomElement root = dom.documentElement();
    change(root);
    return dom.toByteArray();
  }

  // Looks at direct children only and returns the first match. Without a match the test is marked
  // as failed and a null element comes back, on which further DOM calls have no effect.
  static QDomElement ChildWith(const QDomElement& parent, const QString& attribute,
                               const QString& value) {
    for (QDomElement node = parent.firstChildElement(); !node.isNull();
         node = node.nextSiblingElement())
      if (node.attribute(attribute) == value) return node;
    ADD_FAILURE() << value.toStdString();
    return {};
  }
  // The type of the sensor modules is found by its model number 258, the same value that
  // CompositionTable expects in the node handed to the handler.
  static QDomElement SensorsNode(const QDomElement& root) {
    return ChildWith(root, QStringLiteral("Model"), QStringLiteral("258"));
  }
  // An instance's ID in the file is 0x3000 plus the bus address, written in decimal: address 1
  // gives 12288 + 1 = 12289.
  static QDomElement InstanceNode(const QDomElement& root, uint8_t address) {
    return ChildWith(SensorsNode(root), QStringLiteral("ID"), QString::number(0x3000 + address));
  }
  static QDomElement DataNode(const QDomElement& root, uint8_t address, const QString& item) {
    return ChildWith(InstanceNode(root, address), QStringLiteral("Name"), item);
  }
  // The element must already hold a text node. With an empty element firstChild() is null and the
  // text would not be set.
  static void SetText(QDomElement element, const QString& text) {
    element.firstChild().setNodeValue(text);
  }

  // Write requests that device `address` took for item `code`.
  size_t WritesTo(uint8_t address, uint16_t code) const {
    // A download may use either of the two write commands, so both are counted; zero means that
    // the item was left alone.
    return Requests(address, qyl::wire::kCmdWriteData, code).size() +
           Requests(address, qyl::wire::kCmdWriteBlock, code).size();
  }

  // The first element inside the first row. For an item made of records this cell holds the fields
  // as its own children, which recordCell uses further down.
  static QDomElement FirstCell(const QDomElement& dataNode) {
    return dataNode.firstChildElement(QStringLiteral("Value"))
        .firstChildElement(QStringLiteral("Row"))
        .firstChildElement();
  }

  // Turns a bus address into the position of the module in the type's list, which is what
  // SetSelectedDevice and GetDescriptor take. It gives -1 if no module has the address.
  int Instance(uint8_t address) const {
    for (int i = 0; i < sensors->GetDeviceCount(); ++i)
      if (sensors->GetDeviceInstance(i)->Address == address) return i;
    return -1;
  }

  // Level uses this object through the pointer set in SetUp. With a divisor of 10, a stored byte
  // of 7 is shown and saved as 0.7.
  TLinearTransformation tenths;
  QTemporaryDir files;
  // The XML written in SetUp. Tests that need another save clear it first and write into it again,
  // after which Edited and EditedTree start from the new text.
  QByteArray document;
  // Device contents at the time of the save, by bus address and serial code of the item.
  std::map<std::pair<uint8_t, uint16_t>, Bytes> saved;
};

TEST_F(ConfigFileBus, LoadRestoresChangedDevicesWithOneDownloadPerItem) {
  ChangeDevices();
  ASSERT_TRUE(Load(document));
  EXPECT_TRUE(errors.isEmpty());
  for (uint8_t address : kSensors) EXPECT_TRUE(Matches(address)) << int(address);
  EXPECT_TRUE(sensors->DataLoaded);

  // The same requests as one download of every item on every instance, each once.
  const auto loadWrites = Writes();
  // The expected requests are not written down but produced: the buffers now hold the file's
  // values, so downloading every item of every instance sends what the load should have sent.
  engine_.ClearRequestLog();
  for (int i = 0; i < sensors->GetDeviceCount(); ++i) {
    sensors->SetSelectedDevice(i);
    for (int k = 0; k < sensors->GetDataCount(); ++k) ASSERT_TRUE(sensors->GetData(k)->Download());
  }
  // Both lists are sorted and keep duplicates, so equality also rules out a second download of an
  // item. The check that the list is not empty excludes the case where neither side wrote
  // anything.
  EXPECT_EQ(loadWrites, Writes());
  EXPECT_FALSE(loadWrites.empty());
}

TEST_F(ConfigFileBus, ValuesLoadWithEitherDecimalSeparator) {
  const QByteArray withComma = Edited(QStringLiteral("<Cell>0.7</Cell>"), QStringLiteral("<Cell>0,7</Cell>"));
  // The devices are changed again in each round; otherwise the second text would pass on the
  // values the first one had restored.
  for (const QByteArray& text : {document, withComma}) {
    ChangeDevices();
    ASSERT_TRUE(Load(text));
    EXPECT_EQ(engine_.ItemContents(kBig, kLevel), Original(kBig, kLevel));
  }
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ConfigFileBus, BadDocumentsWriteNothingAndKeepTheBuffers) {
  // The current descriptor follows the selected instance, so the module is selected before its
  // buffer is copied and again after each load, whatever instance the load left selected.
  sensors->SetSelectedDevice(Instance(kSmallBuffer));
  const std::vector<uint8_t> buffer = curve->GetCurrentDescriptor()->Buffer;
  struct Case {
    const char* what;
    QByteArray text;
    int error;
  };
  // Each case pairs a faulty text with the first error it must report. Level is one byte in
  // tenths, so 25.6 becomes 256, one more than the largest value 255, while 25.5 would still fit.
  const Case cases[] = {
      {"value beyond its element", Edited(QStringLiteral("<Cell>0.7</Cell>"),
                                          QStringLiteral("<Cell>25.6</Cell>")), ceValueOutOfRange},
      {"number that is none", Edited(QStringLiteral("<Cell>0.7</Cell>"),
                                     QStringLiteral("<Cell>x</Cell>")), ceXmlNodeMissing},
      {"row missing", EditedTree([](QDomElement& root) {
         QDomElement rows = DataNode(root, kBig, QStringLiteral("Table"))
                                .firstChildElement(QStringLiteral("Value"));
         rows.removeChild(rows.lastChild());
       }), ceXmlNodeMissing},
      {"rows the item lacks", Edited(QStringLiteral("<DimY>1</DimY>"),
                                     QStringLiteral("<DimY>2</DimY>")), ceUnsupportedKind},
      {"truncated document", document.left(document.size() * 3 / 4), ceXmlNodeMissing},
      {"other document element", Edited(QStringLiteral("DeviceList"), QStringLiteral("Devices")),
       ceXmlNodeMissing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChangeDevices();
    // Errors of the round before would otherwise be found at the front and be taken for this
    // one's.
    errors.clear();
    EXPECT_FALSE(Load(c.text));
    EXPECT_TRUE(Writes().empty());
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_EQ(errors.front().code, c.error);
    sensors->SetSelectedDevice(Instance(kSmallBuffer));
    EXPECT_EQ(curve->GetCurrentDescriptor()->Buffer, buffer);
  }
}

// A device waiting in its boot loader holds no configuration, and the bus index of one found in an
// earlier connection may name another device by now: its type is saved without instances and
// takes no part in a composition check or a load, whatever instances the file or the type holds.
TEST_F(ConfigFileBus, BootLoadersAreNoPartOfAFile) {
  ASSERT_EQ(bootLoaders->GetDeviceCount(), 1);
  QDomDocument dom;
  ASSERT_TRUE(dom.setContent(document));
  // The type of the boot loaders is still written as an element, with model 0 and its name, but
  // without children.
  const QDomElement bootNode = ChildWith(dom.documentElement(), QStringLiteral("Model"), QStringLiteral("0"));
  EXPECT_EQ(bootNode.attribute(QStringLiteral("Name")), QStringLiteral("BootLoaders"));
  EXPECT_EQ(bootNode.childNodes().count(), 0) << "no instance of a boot loader is written";

  const auto check = [this](const QByteArray& text) {
    QByteArray copy = text;
    QBuffer stream(&copy);
    stream.open(QIODevice::ReadOnly);
    return qyl::configfile::CheckSystemComposition(list, &stream);
  };
  // A file that holds a boot loader's instance, of this device or of another one.
  const QByteArray withInstance = EditedTree([](QDomElement& root) {
    // The ID given here is the one of the little-endian sensor module, so the load must not match
    // it across types or let it count as an instance of the boot loader type.
    QDomElement instance = root.ownerDocument().createElement(QStringLiteral("IstanzaDispositivo"));
    instance.setAttribute(QStringLiteral("ID"), QString::number(0x3000 + kLittle));
    ChildWith(root, QStringLiteral("Model"), QStringLiteral("0")).appendChild(instance);
  });
  // With the plain document the type holds a device that the file does not mention; with the
  // edited one the file holds an instance element. Neither may change the answer of the check or
  // the result of the load.
  for (const QByteArray& text : {document, withInstance}) {
    EXPECT_TRUE(check(text));
    ChangeDevices();
    ASSERT_TRUE(Load(text));
    for (uint8_t address : kSensors) EXPECT_TRUE(Matches(address)) << int(address);
  }
  // Now the device is gone while the file still names an instance, which must not count as a
  // difference either.
  bootLoaders->Disconnect();
  EXPECT_TRUE(check(withInstance)) << "the boot loader left";
  EXPECT_TRUE(errors.isEmpty());
}

// The file's instance of the little-endian module carries a serial code that is not connected.
TEST_F(ConfigFileBus, PairingOutcomes) {
  // No connected module has the ID 9999. The load is therefore left with two unmatched entries:
  // the file's instance and the little-endian module that found no partner.
  const QByteArray moved = Edited(QStringLiteral("ID=\"%1\"").arg(0x3000 + kLittle),
                                  QStringLiteral("ID=\"9999\""));
  struct Case {
    const char* what;
    std::vector<TEventOperation> answers;  // one per call
    bool pairConnectedEntry;  // the first call pairs the connected entry, else the file entry
    bool loaded;
    bool littleRestored;
  };
  // Accept loads the rest and leaves the little-endian module with its changed contents, while
  // load paired gives it the values of file entry 9999. After drop paired the handler is asked
  // again, so that case needs a second answer to end.
  const Case cases[] = {
      {"no handler", {}, false, false, false},
      {"abort", {eoAbort}, false, false, false},
      {"accept", {eoAccept}, false, true, false},
      {"load paired file entry", {eoLoadPaired}, false, true, true},
      {"load paired connected entry", {eoLoadPaired}, true, true, true},
      {"drop paired, then accept", {eoDropPaired, eoAccept}, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChangeDevices();
    size_t calls = 0;
    // The handler of the previous round refers to that round's calls and case, which are gone by
    // now, so it is removed before the case without a handler can run.
    sensors->OnReadDeviceDataError = nullptr;
    if (!c.answers.empty())
      sensors->OnReadDeviceDataError = [&](TLoadingDeviceErrorList& entries,
                                           TEventOperation& operation) {
        // ASSERT inside a lambda leaves only the lambda. If the load asks more often than the case
        // has answers, the operation keeps the value it came with and the test is marked as
        // failed.
        ASSERT_LT(calls, c.answers.size());
        operation = c.answers[calls++];
        // Only the first call is sure to show both entries, file entry first, so the list is
        // examined and paired just there. Setting PairedID on either one of the two is enough.
        if (calls == 1) {
          ASSERT_EQ(entries.size(), 2u);
          EXPECT_EQ(entries[0].ID, 9999);
          EXPECT_TRUE(entries[0].FromFile);
          EXPECT_EQ(entries[1].ID, 0x3000 + kLittle);
          EXPECT_EQ(entries[1].Index, Instance(kLittle));
          if (c.pairConnectedEntry)
            entries[1].PairedID = 9999;
          else
            entries[0].PairedID = 0x3000 + kLittle;
        }
      };
    EXPECT_EQ(Load(moved), c.loaded);
    EXPECT_EQ(calls, c.answers.size());
    EXPECT_EQ(Matches(kLittle), c.littleRestored);
    // Nothing at all is written unless the load succeeds.
    EXPECT_EQ(Matches(kBig), c.loaded);
    EXPECT_EQ(Writes().empty(), !c.loaded);
  }
  EXPECT_TRUE(errors.isEmpty());
}

// The handler asks for paired entries to be loaded but sets no PairedID. Asking again would never
// end, so the load has to give up after this one call.
TEST_F(ConfigFileBus, PairingThatResolvesNothingEndsTheLoad) {
  const QByteArray moved = Edited(QStringLiteral("ID=\"%1\"").arg(0x3000 + kLittle),
                                  QStringLiteral("ID=\"9999\""));
  int calls = 0;
  sensors->OnReadDeviceDataError = [&](TLoadingDeviceErrorList&, TEventOperation& operation) {
    ++calls;
    operation = eoLoadPaired;
  };
  ChangeDevices();
  EXPECT_FALSE(Load(moved));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(Writes().empty());
}

TEST_F(ConfigFileBus, CompositionTable) {
  // This type has no instances and was added after the document was saved, so the file does not
  // know it. The first case shows that this alone is no difference.
  auto* empty = list.AddDevice(std::make_unique<TMsDevice>(QStringLiteral("Empty")));
  empty->SetModel(300);
  const QString firstInstance = QStringLiteral("<IstanzaDispositivo ID=\"%1\">").arg(0x3000 + kBig);
  struct Case {
    const char* what;
    QByteArray text;
    bool same;       // the handler's answer
    bool expected;
    int handlerCalls;
  };
  // A difference in types or in the number of instances decides the answer without asking the
  // handler, hence zero calls in the last two cases. Where the structure agrees the handler has
  // the last word.
  const Case cases[] = {
      {"same system; a type without instances is not in the file", document, true, true, 1},
      {"handler says otherwise", document, false, false, 1},
      {"connected type missing from the file",
       EditedTree([](QDomElement& root) { root.removeChild(SensorsNode(root)); }), true, false, 0},
      {"one instance element more",
       Edited(firstInstance, QStringLiteral("<IstanzaDispositivo ID=\"1\"/>") + firstInstance),
       true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int calls = 0;
    sensors->OnCheckDeviceComposition = [&](TMsDevice*, const QDomNode& node, bool& same) {
      ++calls;
      EXPECT_EQ(node.toElement().attribute(QStringLiteral("Model")), QStringLiteral("258"));
      // The flag arrives as true, so a handler that does not touch it confirms the composition.
      EXPECT_TRUE(same);
      same = c.same;
    };
    engine_.ClearRequestLog();
    QByteArray copy = c.text;
    QBuffer stream(&copy);
    stream.open(QIODevice::ReadOnly);
    // The comparison needs nothing but the stream and the data model; no write may reach a device
    // whatever the answer is.
    EXPECT_EQ(qyl::configfile::CheckSystemComposition(list, &stream), c.expected);
    EXPECT_EQ(calls, c.handlerCalls);
    EXPECT_TRUE(Writes().empty());
  }
  EXPECT_TRUE(errors.isEmpty());
}

// Values that the application's handlers set while the file is read reach the devices only
// with the rest of the file.
TEST_F(ConfigFileBus, WritesOfHandlersWaitForTheWholeFile) {
  wide->CanLoadFromFile = false;  // so only the handler's write can bring it to the device
  const QByteArray moved = Edited(QStringLiteral("ID=\"%1\"").arg(0x3000 + kLittle),
                                  QStringLiteral("ID=\"9999\""));
  // With abort the handler's value must vanish again, with accept it must arrive. Both rounds use
  // the same handler action and differ in the answer alone.
  for (TEventOperation answer : {eoAbort, eoAccept}) {
    SCOPED_TRACE(answer);
    ChangeDevices();
    sensors->OnReadDeviceDataError = [&](TLoadingDeviceErrorList&, TEventOperation& operation) {
      // SetVectorElement works on the selected instance, so the big-endian module is selected
      // first although the error concerns another one.
      sensors->SetSelectedDevice(Instance(kBig));
      wide->SetVectorElement(0, 5);
      operation = answer;
    };
    EXPECT_EQ(Load(moved), answer == eoAccept);
    const Bytes device = engine_.ItemContents(kBig, kWide);
    if (answer == eoAbort) {
      EXPECT_TRUE(Writes().empty());
      // The handler had changed this buffer, so the aborted load must have put it back. The
      // reference contents are expected and not 0x11, as ChangeDevices altered the device but not
      // the buffer.
      EXPECT_EQ(wide->GetDescriptor(Instance(kBig))->Buffer, Original(kBig, kWide));
    } else {
      // The first element is a word stored with the high byte first, so 5 reads as 0, 5. The other
      // elements are not part of this check.
      EXPECT_EQ(Bytes(device.begin(), device.begin() + 2), (Bytes{0, 5}));
    }
  }
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ConfigFileBus, ChangedShapes) {
  struct Case {
    const char* what;
    const char* node;
    const char* value;
    // No value means that no handler is installed, which is a different case from a handler that
    // leaves the operation alone.
    std::optional<TLoadOperation> answer;  // of OnLoadChangedDataProperties
    bool loaded;
    int forced;  // OnWarningLoadFromFile calls
    bool levelRestored;
    QList<int> errorCodes;
  };
  // Another column count is loaded with a warning. Another element size ends the load with
  // ceUnsupportedKind, unless a handler forces the item with loDefault or leaves it out with
  // loSkip; a skipped item gives neither warning nor error.
  const Case cases[] = {
      {"other column count, no handler", "DimX", "2", {}, true, 1, true, {}},
      {"other element size, no handler", "Byte", "2", {}, false, 0, false, {ceUnsupportedKind}},
      {"other element size, handler forces", "Byte", "2", loDefault, true, 1, true, {}},
      {"other element size, handler keeps the item", "Byte", "2", loSkip, true, 0, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QByteArray text = EditedTree([&](QDomElement& root) {
      SetText(DataNode(root, kBig, QStringLiteral("Level"))
                  .firstChildElement(QStringLiteral("Description"))
                  .firstChildElement(QString::fromLatin1(c.node)),
              QString::fromLatin1(c.value));
    });
    ChangeDevices();
    errors.clear();
    int forced = 0;
    list.OnWarningLoadFromFile = [&](TMsBaseData* item) {
      EXPECT_EQ(item, level);
      ++forced;
    };
    // Removes the handler of the previous round, which refers to a case that is over, so that
    // rounds without an answer really run without a handler.
    level->OnLoadChangedDataProperties = nullptr;
    if (c.answer)
      level->OnLoadChangedDataProperties = [&](TMsBaseData*, const QDomNode&,
                                               TLoadOperation& operation) {
        // The operation comes in as loAbort, so a handler that does nothing has the same effect as
        // no handler.
        EXPECT_EQ(operation, loAbort);
        operation = *c.answer;
      };
    EXPECT_EQ(Load(text), c.loaded);
    EXPECT_EQ(forced, c.forced);
    EXPECT_EQ(engine_.ItemContents(kBig, kLevel) == Original(kBig, kLevel), c.levelRestored);
    QList<int> codes;
    for (const Error& e : errors) codes.append(e.code);
    EXPECT_EQ(codes, c.errorCodes);
    if (!c.loaded) {
      EXPECT_TRUE(Writes().empty());
    }
  }
}

TEST_F(ConfigFileBus, RawValuesFileSwitchesTheTypeToRawValues) {
  sensors->StoreUserValue = false;
  document.clear();
  QBuffer stream(&document);
  stream.open(QIODevice::WriteOnly);
  ASSERT_TRUE(qyl::configfile::SaveToStream(list, &stream));
  // In raw form Level is stored without the division by ten, so the cell text 0.7 must be gone.
  // This proves that the file really was written the other way.
  EXPECT_FALSE(document.contains("<Cell>0.7</Cell>"));
  // The type is set back to user values so that the load has to find out from the file that the
  // cells are raw and switch the type itself. Read as tenths, the raw numbers would give wrong
  // bytes.
  sensors->StoreUserValue = true;
  ChangeDevices();
  ASSERT_TRUE(Load(document));
  EXPECT_FALSE(sensors->StoreUserValue);
  EXPECT_TRUE(level->UseTransformation);
  for (uint8_t address : kSensors) EXPECT_TRUE(Matches(address)) << int(address);
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ConfigFileBus, RowsWithFewerCellsKeepTheOtherColumnsAndExtraCellsAreIgnored) {
  const QByteArray text = EditedTree([](QDomElement& root) {
    QDomElement big = DataNode(root, kBig, QStringLiteral("Curve"))
                          .firstChildElement(QStringLiteral("Value"))
                          .firstChildElement(QStringLiteral("Row"));
    // Four cells of two bytes each are removed, which are the last eight bytes of the item.
    for (int i = 0; i < 4; ++i) big.removeChild(big.lastChild());
    QDomElement little = DataNode(root, kLittle, QStringLiteral("Curve"))
                             .firstChildElement(QStringLiteral("Value"))
                             .firstChildElement(QStringLiteral("Row"));
    // A copy of the first cell is added behind the last column. It has no place in the item and
    // must not disturb the other cells, which Matches(kLittle) confirms below.
    little.appendChild(little.firstChild().cloneNode());
  });
  std::vector<uint8_t>& buffer = curve->GetDescriptor(Instance(kBig))->Buffer;
  // The marker 0x22 differs from the 0x11 in the devices, so the result shows that columns absent
  // from the file are sent from the buffer as it was, not read back from the device.
  std::fill(buffer.end() - 8, buffer.end(), 0x22);
  ChangeDevices();
  ASSERT_TRUE(Load(text));
  Bytes expected = Original(kBig, kCurve);
  std::fill(expected.end() - 8, expected.end(), 0x22);
  EXPECT_EQ(engine_.ItemContents(kBig, kCurve), expected);
  EXPECT_TRUE(Matches(kLittle));
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ConfigFileBus, InstanceEventsAndDuplicateInstances) {
  // Both elements carry the big-endian module's ID; the second, the little-endian module's
  // values, wins. The little-endian module is then left over and accepted as it is.
  const QByteArray text = EditedTree([](QDomElement& root) {
    InstanceNode(root, kLittle).setAttribute(QStringLiteral("ID"), 0x3000 + kBig);
    // Name keeps its element but loses its contents, while Level of the same module is removed
    // altogether. Only the removed one counts as missing; neither is written, so both keep the
    // 0x11 in the device.
    QDomElement unsaved = DataNode(root, kSmallBuffer, QStringLiteral("Name"));
    while (unsaved.hasChildNodes()) unsaved.removeChild(unsaved.firstChild());
    InstanceNode(root, kSmallBuffer).removeChild(DataNode(root, kSmallBuffer, QStringLiteral("Level")));
  });
  QStringList events;
  sensors->BeforeReadDeviceData = [&](TMsDevice*, int instance, const QDomNode&, TLoadOperation&) {
    events << QStringLiteral("before %1").arg(sensors->GetDeviceInstance(instance)->Address);
  };
  // The node tells whether the file had an instance for this module. Here the expected calls carry
  // a node each, and the accepted module that was left over gets no call.
  sensors->OnReadCustomDeviceData = [&](TMsDevice*, int instance, const QDomNode& node) {
    events << QStringLiteral("custom %1 %2").arg(sensors->GetDeviceInstance(instance)->Address)
                  .arg(node.isNull() ? "null" : "node");
  };
  level->OnMissingFileData = [&](TMsBaseData*) {
    events << QStringLiteral("missing level %1").arg(sensors->GetSelectedAddress());
  };
  wide->OnMissingFileData = [&](TMsBaseData*) { events << QStringLiteral("missing wide"); };
  sensors->OnReadDeviceDataError = [&](TLoadingDeviceErrorList& entries, TEventOperation& operation) {
    EXPECT_EQ(entries.size(), 1u);
    events << QStringLiteral("unmatched %1").arg(entries.front().ID);
    operation = eoAccept;
  };
  ChangeDevices();
  // The item wide is reported missing for the instance elements of the little-endian and the
  // small-buffer module. The second element goes by the big-endian module's ID, so its report
  // comes between the two custom events of address 1.
  ASSERT_TRUE(Load(text));
  // Pairing comes while the file is read; what acts on devices comes afterwards, in file order.
  EXPECT_EQ(events, (QStringList{"before 1", "before 1", "before 3",
                                 QStringLiteral("unmatched %1").arg(0x3000 + kLittle),
                                 "custom 1 node", "missing wide", "custom 1 node",
                                 "missing level 3", "missing wide", "custom 3 node"}));
  sensors->SetSelectedDevice(Instance(kBig));
  // The value comes from the second element, which wins: 0x85FF is 34303 unsigned and 34303 -
  // 65536 = -31233 as a signed word. The big-endian module stores it as 0x85, 0xFF.
  EXPECT_EQ(signedWord->GetValue(), -31233);
  EXPECT_EQ(engine_.ItemContents(kBig, kSigned), (Bytes{0x85, 0xFF}));
  EXPECT_EQ(engine_.ItemContents(kSmallBuffer, kLevel), Bytes{0x11});
  EXPECT_EQ(engine_.ItemContents(kSmallBuffer, kName), Bytes(16, 0x11));
  EXPECT_FALSE(Matches(kLittle));
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ConfigFileBus, FileIsCheckedThenLoaded) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("installation.cfg"));
  ASSERT_TRUE(qyl::configfile::SaveToFile(list, path));
  // The name is cleared before the check and again before the load, so each of the two calls has
  // to set it by itself.
  list.LastFileName.clear();
  ChangeDevices();
  ASSERT_TRUE(qyl::configfile::CheckSystemComposition(list, path));
  EXPECT_EQ(list.LastFileName, path);
  EXPECT_TRUE(Writes().empty());
  list.LastFileName.clear();
  ASSERT_TRUE(qyl::configfile::LoadFromFile(list, path));
  EXPECT_EQ(list.LastFileName, path);
  for (uint8_t address : kSensors) EXPECT_TRUE(Matches(address)) << int(address);
  EXPECT_TRUE(errors.isEmpty());
}

// A redox value below zero becomes 65436 through the controller's conversion; the signed word
// keeps its low 16 bits, set live or loaded from a file.
TEST_F(ConfigFileBus, RedoxBelowZeroIsStoredAsItsLowBitsLiveAndFromAFile) {
  TCustomTransformation redox;
  // A number above 32767 stands for a negative value: 65436 - 65536 = -100. A number that is
  // already negative passes unchanged, so both forms give the same user value.
  redox.OnConvertToUser = [](TCustomTransformation*, int ecu, double& user) {
    user = ecu <= 0x7FFF ? ecu : ecu - 65536;
  };
  // The way back adds 65536 to negative values: -100 becomes 65436, which is 0xFF9C and too large
  // for a signed word. Storing just the low 16 bits gives the bytes 0xFF, 0x9C.
  redox.OnConvertToEcu = [](TCustomTransformation*, double user, int& ecu) {
    ecu = static_cast<int>(user >= 0 ? user : user + 65536);
  };
  signedWord->SetTransformation(&redox);
  sensors->SetSelectedDevice(Instance(kBig));
  // Outside a load, setting the value writes to the device at once, so the contents can be
  // compared without a separate download.
  signedWord->SetValue(-100);
  EXPECT_EQ(engine_.ItemContents(kBig, kSigned), (Bytes{0xFF, 0x9C}));
  EXPECT_EQ(signedWord->GetValue(), -100);

  // The document from SetUp was saved before this conversion and this value were set, so a new one
  // is written for the load.
  document.clear();
  QBuffer stream(&document);
  stream.open(QIODevice::WriteOnly);
  ASSERT_TRUE(qyl::configfile::SaveToStream(list, &stream));
  EXPECT_TRUE(document.contains("<Cell>-100</Cell>"));
  ChangeDevices();
  ASSERT_TRUE(Load(document));
  EXPECT_EQ(engine_.ItemContents(kBig, kSigned), (Bytes{0xFF, 0x9C}));
  EXPECT_TRUE(errors.isEmpty());
}

// The check before a load covers what the load takes, no more: values that it leaves out hold
// 300, which no byte can take, and the file still loads without writing any of them.
TEST_F(ConfigFileBus, ValuesTheLoadLeavesOutAreNotChecked) {
  const QString out = QStringLiteral("300");
  const QByteArray moved = Edited(QStringLiteral("ID=\"%1\"").arg(0x3000 + kLittle),
                                  QStringLiteral("ID=\"9999\""));
  struct Case {
    const char* what;
    QByteArray text;
    uint8_t address;
    uint16_t code;
    bool written;  // the item takes the file's other values; else nothing is written to it
  };
  // An item that no module reports: its element size is unknown (0).
  TMsBaseData* ghost = sensors->AddNewData(QStringLiteral("Ghost"));
  // No module answers for this serial code, so automatic detection finds no element size. The
  // assertion below makes sure that the first case really tests a size of 0.
  ghost->SetSerialCode(99);
  ghost->SetAutoDetect(true);
  ASSERT_TRUE(ghost->AllocateMemory());
  ASSERT_EQ(ghost->DataSize(), 0);
  const Case cases[] = {
      {"item no module reports", EditedTree([&](QDomElement& root) {
         // The ghost item is built from a copy of each module's Level element under another name
         // and code, so its structure is that of a normal item.
         for (uint8_t address : kSensors) {
           QDomElement data =
               DataNode(root, address, QStringLiteral("Level")).cloneNode().toElement();
           data.setAttribute(QStringLiteral("Name"), QStringLiteral("Ghost"));
           data.setAttribute(QStringLiteral("SerialCode"), 99);
           SetText(FirstCell(data), QStringLiteral("5"));
           InstanceNode(root, address).appendChild(data);
         }
       }), kBig, 99, false},
      {"item the instance lacks", EditedTree([&](QDomElement& root) {
         // The small-buffer module does not have Table, so the copied element and its 300 have no
         // target there.
         QDomElement table = DataNode(root, kBig, QStringLiteral("Table")).cloneNode().toElement();
         SetText(FirstCell(table), out);
         InstanceNode(root, kSmallBuffer).appendChild(table);
       }), kSmallBuffer, kTable, false},
      {"column beyond the detected ones", EditedTree([&](QDomElement& root) {
         QDomElement row = DataNode(root, kLittle, QStringLiteral("Table"))
                               .firstChildElement(QStringLiteral("Value"))
                               .firstChildElement(QStringLiteral("Row"));
         // Unlike the other cases, the item itself is loaded: the surplus cell is ignored and the
         // regular columns restore the item, hence written is true.
         QDomElement extra = row.firstChildElement().cloneNode().toElement();
         SetText(extra, out);
         row.appendChild(extra);
       }), kLittle, kTable, true},
      {"item its handler skips", EditedTree([&](QDomElement& root) {
         // The changed element size makes the load ask the item's handler, which answers loSkip
         // below; the 300 in the cell must then no longer matter.
         const QDomElement data = DataNode(root, kBig, QStringLiteral("Level"));
         SetText(data.firstChildElement(QStringLiteral("Description"))
                     .firstChildElement(QStringLiteral("Byte")), QStringLiteral("2"));
         SetText(FirstCell(data), out);
       }), kBig, kLevel, false},
      {"instance left unloaded", [&] {
         // EditedTree always starts from document, but this case needs the text with ID 9999, so
         // it is parsed and changed here.
         QDomDocument dom;
         dom.setContent(moved);
         const QDomElement unloaded =
             ChildWith(SensorsNode(dom.documentElement()), QStringLiteral("ID"),
                       QStringLiteral("9999"));
         SetText(FirstCell(ChildWith(unloaded, QStringLiteral("Name"), QStringLiteral("Level"))),
                 out);
         return dom.toByteArray();
       }(), kLittle, kLevel, false},
  };
  level->OnLoadChangedDataProperties = [](TMsBaseData*, const QDomNode&, TLoadOperation& op) {
    op = loSkip;
  };
  // Accepting leaves the file's instance 9999 without a module, so its value 300 is not used and
  // the little-endian module gets no writes.
  sensors->OnReadDeviceDataError = [](TLoadingDeviceErrorList&, TEventOperation& operation) {
    operation = eoAccept;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(CheckValues(c.text));
    ChangeDevices();
    ASSERT_TRUE(Load(c.text));
    EXPECT_TRUE(errors.isEmpty());
    if (c.written)
      EXPECT_EQ(engine_.ItemContents(c.address, c.code), Original(c.address, c.code));
    else
      EXPECT_EQ(WritesTo(c.address, c.code), 0u);
    // If the case concerns the big-endian module, one of its items may rightly stay unrestored. In
    // the other cases all of it must be back, which shows that the load did run.
    EXPECT_TRUE(Matches(kBig) || c.address == kBig);
  }
}

// The check of the values before a load reads the file as the load reads it and comes to the
// load's answer, without a write, an error report, a changed buffer or another selected instance.
TEST_F(ConfigFileBus, TheCheckOfTheValuesAnswersAsTheLoadWould) {
  // The fields of a record are the children of its cell, counted from 0. The cases below remove
  // field 1 and add a surplus element to field 0, which is an array.
  const auto recordCell = [](const QDomElement& root, int field) {
    return FirstCell(DataNode(root, kBig, QStringLiteral("Records"))).childNodes().at(field).toElement();
  };
  struct Case {
    const char* what;
    QByteArray text;
    // The expected answer of both the check and the load; the two are run on the same text.
    bool loads;
  };
  // Apart from the first, each case breaks another level of the file: the text of a number, its
  // range, the number of rows, the row count in the description, the fields of a record and the
  // elements of an array.
  const Case cases[] = {
      {"the file as saved", document, true},
      {"number that is none", Edited(QStringLiteral("<Cell>0.7</Cell>"), QStringLiteral("<Cell>abc</Cell>")), false},
      {"value beyond its element", Edited(QStringLiteral("<Cell>0.7</Cell>"), QStringLiteral("<Cell>25.6</Cell>")),
       false},
      {"row missing", EditedTree([](QDomElement& root) {
         QDomElement rows = DataNode(root, kBig, QStringLiteral("Table")).firstChildElement(QStringLiteral("Value"));
         rows.removeChild(rows.lastChild());
       }), false},
      {"row too many", EditedTree([](QDomElement& root) {
         QDomElement rows = DataNode(root, kLittle, QStringLiteral("Table")).firstChildElement(QStringLiteral("Value"));
         rows.appendChild(rows.firstChild().cloneNode());
       }), false},
      {"rows the item lacks", Edited(QStringLiteral("<DimY>1</DimY>"), QStringLiteral("<DimY>2</DimY>")), false},
      {"field missing", EditedTree([&](QDomElement& root) {
         QDomElement field = recordCell(root, 1);
         field.parentNode().removeChild(field);
       }), false},
      {"array element too many", EditedTree([&](QDomElement& root) {
         QDomElement field = recordCell(root, 0);
         field.appendChild(field.firstChild().cloneNode());
       }), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChangeDevices();
    errors.clear();
    // Selection and buffers are noted after the devices were changed and before the check, so any
    // trace the check leaves in the data model shows.
    sensors->SetSelectedDevice(Instance(kSmallBuffer));
    const auto buffers = Buffers();
    EXPECT_EQ(CheckValues(c.text), c.loads);
    EXPECT_TRUE(Writes().empty());
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(Buffers(), buffers);
    EXPECT_EQ(sensors->SelectedDevice, Instance(kSmallBuffer));
    // The load comes last because it may write and report errors, which the checks above would
    // count against the check of the values. Its errors are cleared at the start of the next
    // round.
    EXPECT_EQ(Load(c.text), c.loads);
  }
}

// The writes run after the whole file has been read, each type's between its progress events.
TEST_F(ConfigFileBus, LoadProgressFramesEachTypesWrites) {
  struct Event {
    TMsDevice* device;
    TLoadProgress stage;
    size_t logged;  // requests the devices had taken by then
    // Lets the expected and the recorded events be compared as whole vectors, including their
    // order and number.
    bool operator==(const Event&) const = default;
  };
  std::vector<Event> progress;
  size_t readsBefore = 0;
  sensors->BeforeReadDeviceData = [&](TMsDevice*, int, const QDomNode&, TLoadOperation&) {
    // No progress event may have come while instances are still being read, so the first write
    // phase starts after the last instance of the file.
    EXPECT_TRUE(progress.empty());
    ++readsBefore;
  };
  list.OnLoadProgress = [&](TMsDevice* device, TLoadProgress stage) {
    progress.push_back({device, stage, engine_.RequestLog().size()});
  };
  ChangeDevices();
  ASSERT_TRUE(Load(document));
  EXPECT_EQ(readsBefore, std::size(kSensors));
  const size_t all = engine_.RequestLog().size();
  EXPECT_FALSE(Writes().empty());
  // The type of the modules in their boot loader takes no part in a load.
  EXPECT_EQ(progress, (std::vector<Event>{{sensors, lpWritesBegin, 0}, {sensors, lpWritesDone, all}}));

  // A refused write ends the type's writes as failed.
  progress.clear();
  ChangeDevices();
  // Only one of the three modules refuses, yet the phase of the whole type has to end as failed
  // and the load has to return false.
  engine_.ChangeFaults(kLittle, [](qyl::sim::SimFaults& faults) {
    faults.codeAnswers = 1000;
    faults.answerCode = qyl::wire::kAnswerCode147;
  });
  EXPECT_FALSE(Load(document));
  // The failure takes the place of lpWritesDone, so there are still exactly two events, and no
  // request is sent after the second one.
  ASSERT_EQ(progress.size(), 2u);
  EXPECT_EQ(progress[1], (Event{sensors, lpWritesFailed, engine_.RequestLog().size()}));
}

}  // namespace
