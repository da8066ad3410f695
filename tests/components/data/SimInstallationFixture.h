// The data model over the real bus library and the simulated controller system on a pty.
// Installation: three sensor modules that differ (big-endian with 16-bit indexes; little-endian;
// little-endian with a buffer length of 200 that lacks the matrix item) and a dosing-pump module
// sitting in its boot loader. The PC takes the silent line and polls addresses 1 to 4.
#pragma once

#include <QList>
#include <cstdlib>

#include "sim/SimEngine.h"
#include "sim/SimPty.h"
#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "data/TQylDataList.h"
#include "prompt/ScriptedPrompt.h"

namespace simdata {

using qyl::sim::Bytes;

// Builds a simulated controller installation and wires the bus connection and data list to it, so
// tests can drive the real bus library over a pty. Sensor() and Installation() describe the
// devices; Fixture hands that description to the engine, opens the pty on the engine and publishes
// its path through an environment variable. The item codes and addresses are shared by the
// simulated side and the declared items, which is what makes the two sides meet. The constructor
// sets everything up but connects nothing: a test calls ConnectAll() first, then uses the item
// pointers and inspects the collected errors or the request log.
enum Code : uint16_t {
  kCurve = 20, kTable = 21, kRecords = 22, kName = 23, kLevel = 24, kSigned = 25, kShort = 26, kWide = 300
};
enum Address : uint8_t { kBig = 1, kLittle = 2, kSmallBuffer = 3, kInBoot = 4 };

// Splits the low 16 bits into two bytes in the device's order. Negative values come out in two's
// complement: -99 is 0xFF9D, so {0xFF, 0x9D} big-endian and {0x9D, 0xFF} little-endian.
inline Bytes Word(int value, bool bigEndian) {
  const auto high = static_cast<uint8_t>((value >> 8) & 0xFF);
  const auto low = static_cast<uint8_t>(value & 0xFF);
  return bigEndian ? Bytes{high, low} : Bytes{low, high};
}

inline qyl::sim::SimItem Item(uint16_t code, qyl::sim::ItemKind kind, uint16_t columns, uint8_t rows,
                            uint8_t size, Bytes contents, bool isSigned = false) {
  qyl::sim::SimItem item = qyl::sim::MakeItem(code, kind, columns, rows, size, std::move(contents));
  item.isSigned = isSigned;
  return item;
}

// The address is mixed into the serial code, the curve and the table, so an answer from the wrong
// sensor shows up as wrong values.
inline qyl::sim::SimDevice Sensor(uint8_t address, bool bigEndian, bool wide, uint16_t buffer,
                                bool withTable) {
  using qyl::sim::ItemKind;
  qyl::sim::SimDevice d;
  d.name = "sensor" + std::to_string(address);
  d.address = address;
  d.model = 258;
  d.client = 4;
  d.serialCode = static_cast<uint16_t>(0x3000 + address);
  d.bigEndian = bigEndian;
  d.wideIndex = wide;
  d.bufferLength = buffer;
  Bytes curve;
  for (int i = 0; i < 124; ++i) {
    // At address 1 the curve runs from -99 in steps of 3 up to 270 at index 123, so it holds
    // negative and positive words.
    const Bytes w = Word(i * 3 - 100 + address, bigEndian);
    curve.insert(curve.end(), w.begin(), w.end());
  }
  d.items.push_back(Item(kCurve, ItemKind::kVector, 124, 1, 2, curve, true));
  // Dropping the last word leaves 246 bytes, the 123 elements declared for the short curve. Both
  // curves are larger than the buffer length of 200 given to the third sensor.
  curve.resize(246);
  d.items.push_back(Item(kShort, ItemKind::kVector, 123, 1, 2, curve, true));
  if (withTable) {
    Bytes table;
    for (int i = 0; i < 12; ++i) table.push_back(static_cast<uint8_t>(i * 7 + address));
    d.items.push_back(Item(kTable, ItemKind::kMatrix, 4, 3, 1, table));
  }
  // The field widths 1 + 2 + 4 must add up to the element size of 7. Contents are passed empty and
  // then indexed up to byte 28, so this relies on MakeItem sizing them to the item.
  qyl::sim::SimItem records = Item(kRecords, ItemKind::kVector, 5, 1, 7, {});
  records.fieldWidths = {1, 2, 4};
  for (int e = 0; e < 5; ++e) records.contents[e * 7] = static_cast<uint8_t>(e + 1);
  d.items.push_back(records);
  d.items.push_back(Item(kName, ItemKind::kVector, 16, 1, 1, Bytes{'M', 'o', 'd'}));
  d.items.push_back(Item(kLevel, ItemKind::kScalar, 1, 1, 1, Bytes{7}));
  // These two bytes are the same on all sensors, whatever their byte order: a big-endian reading
  // gives -123, a little-endian one -31233.
  d.items.push_back(Item(kSigned, ItemKind::kScalar, 1, 1, 2, Bytes{0xFF, 0x85}, true));
  // Code 300 does not fit in one index byte, so the item exists just on the sensor with wide
  // indexes. Its words 1000 to 1003 are written out big-endian, which fits because that sensor is
  // also the big-endian one.
  if (wide)
    d.items.push_back(Item(kWide, ItemKind::kVector, 4, 1, 2,
                           Bytes{0x03, 0xE8, 0x03, 0xE9, 0x03, 0xEA, 0x03, 0xEB}));
  return d;
}

inline qyl::sim::SimInstallation Installation() {
  qyl::sim::SimInstallation installation;
  installation.master.silent = true;
  installation.devices.push_back(Sensor(kBig, true, true, 0, true));
  installation.devices.push_back(Sensor(kLittle, false, false, 0, true));
  installation.devices.push_back(Sensor(kSmallBuffer, false, false, 200, false));
  qyl::sim::SimDevice boot;
  boot.name = "pumps";
  boot.address = kInBoot;
  boot.model = 259;
  boot.client = 4;
  boot.hardwareCode = 9;
  boot.versionLo = 5;
  boot.versionHi = 2;
  boot.serialCode = 0x4004;
  boot.startsInBootLoader = true;
  installation.devices.push_back(boot);
  return installation;
}

// Member order matters here: the pty refers to the engine, and the connection is declared before
// the list that uses it, so destruction runs in the opposite, valid order.
class Fixture {
 public:
  static constexpr int kAnswerWaitMs = 5000;
  // A short wait for tests that expect no answer, where the long one would be sat out in full.
  static constexpr int kSilenceWaitMs = 50;

  Fixture() : engine_(Installation()), pty_(engine_) {
    // The path exists once the pty is built, and it must be in the environment before the bus
    // library looks for ports. The last argument overwrites the value left by an earlier fixture
    // in the same process.
    setenv("QYLMSBUS_PORTS", pty_.SlavePath().c_str(), 1);
    connection.SetLibraryFolder(QStringLiteral(QYL_BIN_DIR));
    connection.SetConnectionTimeout(0);  // the line is silent: take it at once
    // Every device polled or asked answers: a timeout here is never waited out, so it is long
    // enough for a simulator thread on a loaded machine. A test of silence sets a short one.
    connection.SetAnswerTimeout(kAnswerWaitMs);
    connection.SetAnswerEnumerationTimeout(kAnswerWaitMs);
    // The poll range comes from the lowest and highest enum address; a device added above kInBoot
    // needs a new upper bound here.
    connection.SetMaxAddress(kInBoot);
    connection.SetMinAddress(kBig);
    list.SetConnection(&connection);
    list.OnError = [this](TDataComponent* sender, TMsComponentErrorCode code, uint32_t bus,
                          uint8_t& abortMode) {
      // The error is recorded before the test's own hook runs, so the hook may change the abort
      // mode without losing the entry. A missing sender is stored as an empty name.
      errors.append({sender ? sender->Name() : QString(), code, bus});
      if (onError) onError(abortMode);
    };
    sensors = list.AddDevice(std::make_unique<TMsDevice>(QStringLiteral("Sensore")));
    sensors->SetModel(258);
    sensors->SetClient(4);
    bootLoaders = list.AddDevice(std::make_unique<TMsDevice>(QStringLiteral("BootLoaders")));
    bootLoaders->SetModel(0);
    curve = Declare(QStringLiteral("Curve"), kCurve);
    curve->SetBlockDimension(100);
    table = Declare(QStringLiteral("Table"), kTable);
    records = Declare(QStringLiteral("Records"), kRecords);
    // A temporary layout without an owner. Its fields of one, two and four bytes must match the
    // widths 1, 2 and 4 of the simulated records; SetStructData copies them, so the local may go
    // away afterwards.
    TMsStructure layout(nullptr);
    layout.Add();
    layout.Add()->SetDataType(dtTwoBytes);
    layout.GetItem(1)->DataSigned = true;
    TStructureItem* text = layout.Add();
    text->SetDataType(dtString);
    text->SetArrayElements(4);
    records->SetStructData(layout);
    name = Declare(QStringLiteral("Name"), kName);
    level = Declare(QStringLiteral("Level"), kLevel);
    level->SetAutoDetect(false);  // declared: one unsigned byte
    signedWord = Declare(QStringLiteral("Signed"), kSigned);
    wide = Declare(QStringLiteral("Wide"), kWide);
    shortCurve = Declare(QStringLiteral("Short"), kShort);
  }

  // Needs `sensors` to be set already, so the constructor adds the device type before declaring
  // items. Auto-detection is switched on here, and an item with a fixed format turns it off again
  // afterwards.
  TMsBaseData* Declare(const QString& itemName, uint16_t code) {
    auto* item = sensors->AddNewData(itemName);
    item->SetSerialCode(code);
    item->SetAutoDetect(true);
    return item;
  }

  // The bus comes first, because the device types connect through it. A failure short-circuits the
  // rest, so later steps are not tried.
  bool ConnectAll() {
    return connection.ConnectToBus() && sensors->Connect() && bootLoaders->Connect();
  }

  // Requests device `address` took with this command byte for item `code` (one index byte).
  std::vector<qyl::sim::SimRequest> Requests(uint8_t address, uint8_t command, uint16_t code) const {
    std::vector<qyl::sim::SimRequest> found;
    // The size check keeps payload[1] in range. The comparison uses the low eight bits of the
    // code, so 300 is looked up as 44.
    for (const qyl::sim::SimRequest& r : engine_.RequestLog())
      if (r.device == address && r.command == command && r.payload.size() > 1 &&
          r.payload[1] == (code & 0xFF))
        found.push_back(r);
    return found;
  }

  // Holds the sender's name instead of a pointer, so a test can compare whole error lists by
  // value.
  struct Error {
    QString sender;
    int code;
    uint32_t bus;
    bool operator==(const Error&) const = default;
  };

  qyl::sim::SimEngine engine_;
  qyl::sim::SimPty pty_;
  qyl::ScriptedPrompt prompt;
  TQylMsConnection connection;
  TQylDataList list;
  // Non-owning pointers: the device types were handed to the list as unique_ptr, so these are
  // valid as long as the list keeps them.
  TMsDevice* sensors;
  TMsDevice* bootLoaders;
  TMsBaseData *curve, *table, *records, *name, *level, *signedWord, *wide, *shortCurve;
  QList<Error> errors;
  std::function<void(uint8_t& abortMode)> onError;
};

}  // namespace simdata
