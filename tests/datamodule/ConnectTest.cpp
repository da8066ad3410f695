// The data module against the simulated controller system over a pty: the order of the reads,
// the buffers, the modes and variants of an installation, the messages, the compatibility table,
// the languages and the element names.
#include "datamodule/DataModuleTexts.h"
#include "datamodule/ItemCatalogue.h"
#include "bus/QylBusWire.h"
#include "tests/datamodule/SimSystemFixture.h"
#include "data/TMsBaseData.h"
#include "data/TQylDataList.h"

namespace {

using qyl::sim::Bytes;
using qyl::sim::SimInstallation;

// The address of each device in the order its first data read came.
std::vector<uint8_t> FirstReadOrder(const std::vector<qyl::sim::SimRequest>& log) {
  std::vector<uint8_t> order;
  for (const qyl::sim::SimRequest& r : log) {
    // Other requests, such as the compatibility query to the main unit, do not count as reading a
    // device's data.
    const bool read = r.command == qyl::wire::kCmdReadData || r.command == qyl::wire::kCmdReadBlock;
    if (read && std::find(order.begin(), order.end(), r.device) == order.end()) order.push_back(r.device);
  }
  return order;
}

// Walks through one interactive connect: what the user sees, the order of the requests, the
// outputs reset on the way, the buffers filled, and the bus handed back on disconnect.
TEST_F(SimSystemTest, ConnectsInteractivelyReadingEveryDeviceInOrder) {
  Start();
  ASSERT_TRUE(module->Connect(2));
  EXPECT_TRUE(module->IsConnected());
  EXPECT_TRUE(prompt.Messages().isEmpty());
  EXPECT_EQ(module->RefreshMode, 2);
  // The busy state begins before the wait box opens and ends before it closes.
  EXPECT_EQ(dialogs.shown, (QStringList{"busy", "wait:" + Text(txWaitBoxCaption) + "|" + Text(txConnectingWait),
                                        "text:" + Text(txLoadingData), "idle", "close"}));

  const std::vector<qyl::sim::SimRequest> log = engine->RequestLog();
  // The main unit is read last, after all the modules.
  EXPECT_EQ(FirstReadOrder(log), (std::vector<uint8_t>{kPowerUnit1, kPowerUnit2, kSensors, kEthernet, kPumps,
                                                        kLights, kPumpDimmer, kSms, kMainUnit}));
  // The compatibility request goes before the main unit's data, the language area after them.
  const auto at = [&log](const std::function<bool(const qyl::sim::SimRequest&)>& match) {
    // Gives the position of the first match, or the size of the log when there is none.
    return std::find_if(log.begin(), log.end(), match) - log.begin();
  };
  const auto compatibility = at([](const auto& r) { return r.device == kMainUnit && r.subCode == 3; });
  const auto mainRead = at([](const auto& r) { return r.device == kMainUnit && r.command == qyl::wire::kCmdReadData; });
  const auto language = at([](const auto& r) {
    return r.device == kMainUnit && r.command == qyl::wire::kCmdReadBlock && r.payload[1] == 5;
  });
  EXPECT_LT(compatibility, mainRead);
  EXPECT_LT(mainRead, language);
  // Closes the chain of comparisons: since a request that was not found has the log's size as its
  // position, this proves that all three were sent.
  EXPECT_LT(language, static_cast<std::ptrdiff_t>(log.size()));
  // Outputs in a state no program owns were reset, one element at a time.
  int resets = 0;
  // Writes to item 1, the output states: one for each of the unit's eight outputs, not one for the
  // whole vector.
  for (const auto& r : log) resets += r.device == kPowerUnit1 && r.command == qyl::wire::kCmdWriteData && r.payload[1] == 1;
  EXPECT_EQ(resets, 8);

  EXPECT_EQ(module->ControllerLanguages, (QStringList{"English", "Italiano"}));
  EXPECT_EQ(module->GetElementName(kPowerUnit1, 0), "Lights and filter");

  // Every item the device has is in its buffer as the device holds it.
  for (TMsDevice* device : {module->Master, module->Ciabatta, module->Sensore, module->ModuloEthernet}) {
    for (int i = 0; i < device->GetDeviceCount(); ++i) {
      // A device type can have several instances. Instance i pairs with descriptor i of each item,
      // and its address selects the simulated device to compare with.
      const uint8_t address = device->GetDeviceInstance(i)->Address;
      for (int k = 0; k < device->GetDataCount(); ++k) {
        TMsBaseData* item = device->GetData(k);
        const Bytes contents = engine->ItemContents(address, static_cast<uint16_t>(item->SerialCode()));
        // Skips items this device does not hold, and volatile ones, whose contents need not equal
        // the buffer.
        if (contents.empty() || item->Volatile) continue;
        SCOPED_TRACE(item->Name().toStdString() + " on " + std::to_string(address));
        EXPECT_EQ(item->GetDescriptor(i)->Buffer, contents);
      }
    }
  }
  module->Disconnect();
  EXPECT_FALSE(module->IsConnected());
  EXPECT_EQ(module->RefreshMode, 0);
  EXPECT_TRUE(module->ControllerLanguages.isEmpty());
  EXPECT_EQ(engine->RequestLog().back().subCode, qyl::wire::kSysBusGrant);  // the bus goes back
}

TEST_F(SimSystemTest, TheEndOfTheModuleLeavesTheBus) {
  Start();
  ASSERT_TRUE(module->Connect(0));
  // Counted before the reset, so the request found at the end is known to come from the module's
  // destruction and not from the connect.
  const size_t requests = engine->RequestLog().size();
  // The engine has to outlive the module, which still sends requests while it is destroyed.
  module.reset();
  ASSERT_GT(engine->RequestLog().size(), requests);
  EXPECT_EQ(engine->RequestLog().back().subCode, qyl::wire::kSysBusGrant);
}

// An error of the data list outside a tick aborts first; at the next idle moment its message names
// both codes as signed numbers, and the disconnect follows.
TEST_F(SimSystemTest, ADataListErrorAbortsAndShowsItsCodes) {
  Start();
  ASSERT_TRUE(module->Connect(0));
  // The handler gets this by reference and must leave it as it is, which is checked below.
  uint8_t abortMode = 3;
  module->QylDataListError(nullptr, ceDeviceUnreachable, static_cast<uint32_t>(-5), abortMode);
  // The abort takes effect at once, while the message and the host's disconnect wait for idle
  // work.
  EXPECT_TRUE(module->CommunicationAborted);
  EXPECT_FALSE(module->IsConnected());
  EXPECT_EQ(abortMode, 3);
  // -1 tells a message that was not shown from one shown before any disconnect, which gives 0.
  int disconnectsAtMessage = -1;
  prompt.whileShown = [&](const qyl::ScriptedPrompt::Shown&) { disconnectsAtMessage = host.disconnects; };
  EXPECT_TRUE(RunIdleWork());
  // The callback refers to a local variable of this test, so it is taken out before the prompt can
  // call it again.
  prompt.whileShown = nullptr;
  EXPECT_EQ(disconnectsAtMessage, 0);
  EXPECT_EQ(host.disconnects, 1);
  ASSERT_EQ(prompt.Messages().size(), 1);
  EXPECT_EQ(prompt.Messages()[0].icon, qyl::PromptIcon::Error);
  // The component error is 1. The second code was passed as the unsigned form of -5, 4294967291,
  // and has to appear as -5.
  EXPECT_EQ(prompt.Messages()[0].text, Text(txCommunicationError) + "\n" + Text(txErrorCode) + " 1.-5\n" +
                                           Text(txSystemDisconnected));
  EXPECT_EQ(prompt.Messages()[0].caption, "Pellumar Quorin");
}

TEST_F(SimSystemTest, AConnectOrDisconnectWhileTheWaitBoxIsUpDoesNothing) {
  Start();
  // Starts as true, so the false expected below must come from the nested call.
  bool nestedConnect = true;
  // Runs inside the outer Connect while its wait box is open, the way a user's click could get in.
  dialogs.whileWaiting = [&] {
    nestedConnect = module->Connect(2);
    module->Disconnect();
  };
  ASSERT_TRUE(module->Connect(2));
  EXPECT_FALSE(nestedConnect);
  EXPECT_TRUE(module->IsConnected());
  // The two languages are in the list once, and the nested Disconnect has not emptied it.
  EXPECT_EQ(module->ControllerLanguages.size(), 2);
}

TEST_F(SimSystemTest, EnumerateOnlyReadsNoData) {
  Start();
  // Mode 0 finds the devices but reads none of their data, so no languages are known and no wait
  // box opens; the busy state is still shown.
  ASSERT_TRUE(module->Connect(0));
  EXPECT_EQ(module->RefreshMode, 2);
  EXPECT_GT(module->Ciabatta->GetDeviceCount(), 0);
  EXPECT_TRUE(FirstReadOrder(engine->RequestLog()).empty());
  EXPECT_TRUE(module->ControllerLanguages.isEmpty());
  EXPECT_TRUE(dialogs.shown == (QStringList{"busy", "idle"}));
}

// One installation and what connecting to it gives. `result` stands for both the return value of
// Connect and the connected state afterwards; `text` and `caption` are numbers of program texts.
struct VariantCase {
  const char* name;
  std::function<void(SimInstallation&)> change;
  uint8_t mode;
  bool result;
  int text;  // 0: no message
  int caption;
  bool mainUnitRead;
};

TEST_F(SimSystemTest, InstallationVariants) {
  // A foreign client or a required newer program refuses the connection with a message before the
  // main unit is read. A main unit of version 217 connects silently but is not read, and one
  // without a compatibility table is read as usual.
  const VariantCase cases[] = {
      {"main unit of another client", [](SimInstallation& i) { Device(i, kMainUnit).client = 5; }, 3, false,
       txNoDevice, txCompatibilityCaption, false},
      {"main unit below 0.218", [](SimInstallation& i) { Device(i, kMainUnit).versionLo = 217, Device(i, kMainUnit).versionHi = 0; },
       2, true, 0, 0, false},
      {"program older than a required entry", [](SimInstallation& i) { Device(i, kMainUnit).compatibility = Bytes{0, 0x82}; },
       3, false, txProgramTooOld, txCompatibilityCaption, false},
      {"no compatibility table", [](SimInstallation& i) { Device(i, kMainUnit).compatibility.reset(); }, 3, true, 0, 0,
       true},
  };
  for (const VariantCase& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.change);
    // The prompt keeps the messages of earlier cases, so each case looks at those added after this
    // count.
    const int before = static_cast<int>(prompt.Messages().size());
    EXPECT_EQ(module->Connect(c.mode), c.result);
    const QList<qyl::ScriptedPrompt::Shown> shown = prompt.Messages().mid(before);
    // Stops the test unless the number fits, as shown[0] is used below.
    ASSERT_EQ(shown.size(), c.text ? 1 : 0);
    if (c.text) {
      EXPECT_EQ(shown[0].text, Text(c.text));
      EXPECT_EQ(shown[0].caption, Text(c.caption));
      EXPECT_EQ(shown[0].icon, qyl::PromptIcon::Error);
    }
    EXPECT_EQ(!DataReads(kMainUnit).empty(), c.mainUnitRead);
    EXPECT_EQ(module->IsConnected(), c.result);
  }
}

TEST_F(SimSystemTest, AnSmsModuleOfVersion262IsOldAndNotRead) {
  // The version is the high byte times 256 plus the low byte: 256 + 6 = 262.
  Start([](SimInstallation& i) { Device(i, kSms).versionLo = 6, Device(i, kSms).versionHi = 1; });
  ASSERT_TRUE(module->Connect(3));
  // The old module does not hinder the connect; it is marked and its data reads are left out.
  EXPECT_TRUE(module->OldSmsModule);
  EXPECT_TRUE(DataReads(kSms).empty());
}

TEST_F(SimSystemTest, NoBusAndAFailedReadEndInTheirMessages) {
  Start();
  // Set after Start and before Connect, so the module looks for its bus on a port that does not
  // exist.
  setenv("QYLMSBUS_PORTS", "/nonexistent/tty", 1);
  EXPECT_FALSE(module->Connect(2));
  ASSERT_EQ(prompt.Messages().size(), 1);
  // A port that cannot be opened says so after the general message.
  EXPECT_EQ(prompt.Messages()[0].text, Text(txCannotConnect) + "\n" + Text(txPortNotOpened));
  EXPECT_EQ(prompt.Messages()[0].caption, Text(txSystemCaption));
  // The wait box must close after a failed connect too.
  EXPECT_EQ(dialogs.shown.last(), "close");

  // The power unit keeps its output count as a vector: the designed scalar read is refused, a
  // failed read (component error 0) that ends the communication.
  Start([](SimInstallation& i) {
    qyl::sim::SimItem& outputs = Device(i, kPowerUnit1).items.front();
    outputs = qyl::sim::MakeItem(outputs.serialCode, qyl::sim::ItemKind::kVector, 2, 1, 1, {8, 8});
  });
  EXPECT_FALSE(module->Connect(3));
  EXPECT_FALSE(module->IsConnected());
  EXPECT_TRUE(module->CommunicationAborted);
  // As with other communication errors, the message waits for idle work; right after Connect just
  // the aborted state can be seen.
  EXPECT_TRUE(RunIdleWork());
  ASSERT_EQ(prompt.Messages().size(), 2);
  // The test fixes the component error 0 and the closing line but leaves the second code open.
  EXPECT_TRUE(prompt.Messages()[1].text.startsWith(Text(txCommunicationError) + "\n" + Text(txErrorCode) + " 0."))
      << prompt.Messages()[1].text.toStdString();
  EXPECT_TRUE(prompt.Messages()[1].text.endsWith(Text(txSystemDisconnected)));
  EXPECT_EQ(prompt.Messages()[1].caption, QString::fromLatin1(kApplicationTitle));
}

// Records the refresh mode in force while each message is open. Installed for its lifetime, which
// lies within that of the fixture's scripted prompt.
class RefreshModePrompt final : public qyl::PromptService {
 public:
  // Keeps a reference to the module object, which therefore must not be reset or replaced while
  // the recorder lives.
  explicit RefreshModePrompt(const TNauriDataModule& module, qyl::PromptService& before)
      : module_(module), before_(before) {
    qyl::SetPromptService(this);
  }
  // Puts the earlier prompt back, so messages after the test's scope reach the fixture again.
  ~RefreshModePrompt() override { qyl::SetPromptService(&before_); }
  void ShowMessage(qyl::PromptIcon icon, const QString& text, const QString&) override {
    shown.append({icon, text, module_.RefreshMode});
  }
  // Answers OK at once and records nothing; the tests using this class look at messages alone.
  qyl::PromptButton Ask(qyl::PromptIcon, const QString&, const QString&, unsigned) override { return qyl::pbOk; }
  struct Shown {
    qyl::PromptIcon icon;
    QString text;
    int refreshMode;
  };
  QList<Shown> shown;

 private:
  const TNauriDataModule& module_;
  qyl::PromptService& before_;
};

// A table entry is two bytes: the minor version, then the major version with bit 7 set when the
// entry is required. The program counts as 1.0, so {1, 0x81} asks for 1.1 and refuses it, while
// {9, 0x80} asks for 0.9 and passes.
TEST_F(SimSystemTest, CompatibilityTable) {
  Start();
  ASSERT_TRUE(module->Connect(0));
  const struct {
    std::optional<Bytes> table;
    bool result;
    int text;
    qyl::PromptIcon icon;
  } cases[] = {
      {Bytes{}, true, 0, {}},
      {Bytes{0, 0x81, 0, 0x01}, true, 0, {}},                           // 1.0 required and recommended
      {Bytes{1, 0x01}, true, txProgramUpdateRecommended, qyl::PromptIcon::Warning},  // 1.1 recommended
      {Bytes{1, 0x01, 5, 0x02}, true, txProgramUpdateRecommended, qyl::PromptIcon::Warning},  // one warning
      {Bytes{0, 0x02, 0, 0x80}, true, txProgramUpdateRecommended, qyl::PromptIcon::Warning},
      {Bytes{9, 0x80, 1, 0x81}, false, txProgramTooOld, qyl::PromptIcon::Error},  // 1.1 required
      {Bytes{0, 0x01, 0, 0x82}, false, txProgramTooOld, qyl::PromptIcon::Error},  // required wins
      {Bytes{0, 0xC1, 7}, true, 0, {}},                                     // bit 6 unused, odd byte ignored
      {std::nullopt, true, 0, {}},                                           // no table: refused, 15
  };
  RefreshModePrompt recorder(*module, prompt);
  for (const auto& c : cases) {
    recorder.shown.clear();
    engine->SetCompatibility(kMainUnit, c.table);
    EXPECT_EQ(module->CheckControllerCompatibility(), c.result);
    // At most one message comes out, even when two entries ask for a newer program; if one of them
    // is required, the error replaces the warning.
    ASSERT_EQ(recorder.shown.size(), c.text ? 1 : 0);
    if (c.text) {
      EXPECT_EQ(recorder.shown[0].text, Text(c.text));
      EXPECT_EQ(recorder.shown[0].icon, c.icon);
      // The refresh mode is 1 while the message is open and 0 after it.
      EXPECT_EQ(recorder.shown[0].refreshMode, 1);
      EXPECT_EQ(module->RefreshMode, 0);
    }
  }
  // A table beyond twenty bytes is read whole: a failed required entry at its end still counts.
  Bytes longTable;
  // Forty passing entries of two bytes put the failing one, 5.0 required, at bytes 80 and 81.
  for (int i = 0; i < 40; ++i) longTable.insert(longTable.end(), {0, 0x01});
  longTable.insert(longTable.end(), {0, 0x85});
  engine->SetCompatibility(kMainUnit, longTable);
  EXPECT_FALSE(module->CheckControllerCompatibility());

  recorder.shown.clear();
  // An answer with code 215 differs from the refusal of a device that has no table: the query
  // itself failed, so the result is false with a message of its own.
  engine->ChangeFaults(kMainUnit, [](qyl::sim::SimFaults& f) {
    f.codeAnswers = 1;
    f.answerCode = 215;
  });
  EXPECT_FALSE(module->CheckControllerCompatibility());
  ASSERT_EQ(recorder.shown.size(), 1);
  EXPECT_EQ(recorder.shown[0].text, Text(txCompatibilityUnknown));
}

TEST_F(SimSystemTest, LanguagesEndAtTheMarkAndAFailedOrBadEntryEmptiesTheList) {
  // Makes two-byte values, low byte first, as the pointer table holds them.
  const auto words = [](std::initializer_list<int> values) {
    Bytes bytes;
    for (int v : values) bytes.insert(bytes.end(), {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)});
    return bytes;
  };
  Start();
  ASSERT_TRUE(module->Connect(3));
  const auto readAgain = [&](const Bytes& pointers, const Bytes& area) {
    // Changes the tables on the device. The pointers must then be loaded into the module's buffer
    // again, or the languages would be read with the old ones. An empty `area` keeps the one in
    // the device.
    engine->SetItemContents(kMainUnit, 8, pointers);
    if (!area.empty()) engine->SetItemContents(kMainUnit, 5, area);
    ASSERT_TRUE(FindItem(*module->Master, "PuntatoriLingue")->LoadAllData());
    module->ReadControllerLanguages();
  };
  // The end mark in first place hides the valid pointers behind it.
  readAgain(words({0xFFFF, 0, 4, 0xFFFF, 0, 0, 0, 0}), {});
  EXPECT_TRUE(module->ControllerLanguages.isEmpty());
  // Offsets 0 and 4 lead to two entries of four bytes; the mark ends the list before the zeros,
  // which would otherwise count as more pointers to the first entry.
  readAgain(words({0, 4, 0xFFFF, 0, 0, 0, 0, 0}), {});
  EXPECT_EQ(module->ControllerLanguages, (QStringList{"English", "Italiano"}));
  Bytes area = engine->ItemContents(kMainUnit, 5);
  Bytes reversed = area;
  // An entry is a start and an end offset of two bytes each. The second one normally runs from 15
  // to 23, the eight letters of "Italiano"; here the two are swapped.
  reversed[4] = 23, reversed[6] = 15;  // the second entry ends before it starts
  readAgain(words({0, 4, 0xFFFF, 0, 0, 0, 0, 0}), reversed);
  // The first entry is still good, yet one bad entry empties the list.
  EXPECT_TRUE(module->ControllerLanguages.isEmpty());
  Bytes tooLong = area;
  // The end becomes 256 + 16 = 272, and from the start at 15 that makes 257 bytes.
  tooLong[6] = 15 + 1, tooLong[7] = 1;  // a name of 257 bytes
  readAgain(words({0, 4, 0xFFFF, 0, 0, 0, 0, 0}), tooLong);
  EXPECT_TRUE(module->ControllerLanguages.isEmpty());
  readAgain(words({0, 254, 0xFFFF, 0, 0, 0, 0, 0}), area);  // the second entry runs past the area
  EXPECT_TRUE(module->ControllerLanguages.isEmpty());
}

TEST_F(SimSystemTest, ElementNamesTakeTheLastMatchingRowAndWriteThrough) {
  Start([](SimInstallation& i) {
    qyl::sim::SimItem& names = *std::find_if(Device(i, kMainUnit).items.begin(), Device(i, kMainUnit).items.end(),
                                           [](const qyl::sim::SimItem& item) { return item.serialCode == 4; });
    const auto row = [&names](int r, const std::string& name, uint8_t address, uint8_t element) {
      // Clears the 22 name bytes before the copy, so a shorter name is followed by zeros. Address
      // and element fill the last two bytes of the 24-byte row.
      std::fill_n(names.contents.begin() + r * 24, 22, 0);
      std::copy(name.begin(), name.end(), names.contents.begin() + r * 24);
      names.contents[r * 24 + 22] = address;
      names.contents[r * 24 + 23] = element;
    };
    // Two rows name the same element of the same device, so it matters which of them is read and
    // which is written.
    row(10, "First", 3, 2);
    row(11, "Second", 3, 2);
  });
  ASSERT_TRUE(module->Connect(3));
  EXPECT_EQ(module->GetElementName(3, 2), "Second");
  // An element without a row has an empty name.
  EXPECT_EQ(module->GetElementName(3, 9), "");
  // The spaces around the name are cut off before it is stored.
  module->SetElementName(3, 2, "  Tank probe  ");
  EXPECT_EQ(module->GetElementName(3, 2), "Tank probe");
  const Bytes names = engine->ItemContents(kMainUnit, 4);
  // The new name went to row 11, the row the lookup reads, and through to the device; row 10 keeps
  // its text.
  EXPECT_EQ(std::string(names.begin() + 11 * 24, names.begin() + 11 * 24 + 10), "Tank probe");
  EXPECT_EQ(std::string(names.begin() + 10 * 24, names.begin() + 10 * 24 + 5), "First");
  module->SetElementName(3, 9, "Nobody");  // no row: nothing written
  // Compares the whole item with the copy taken above, so a change in any row would show.
  EXPECT_EQ(engine->ItemContents(kMainUnit, 4), names);
}

}  // namespace
