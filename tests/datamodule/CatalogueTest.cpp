// The item tables: the devices in order, every table's size, and rows that are easy to get wrong.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <set>
#include <string>

#include "datamodule/DataModuleTransformations.h"
#include "datamodule/ItemCatalogue.h"
#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"

namespace {

// Bytes a field takes in its structure. A number's width is its type's enum value plus one, so the
// result depends on the order of that enum; a string takes one byte per element. The 22 elements
// of the text in NomiDispositivi make 22 bytes, which leaves 2 of the row's 24 for its other two
// fields.
int FieldBytes(const TFieldRow& field) {
  const int width = field.type == dtString ? 1 : static_cast<int>(field.type) + 1;
  return width * field.count;
}

// Compares the names by content and returns the first match, or null when no row has the name, so
// callers assert before they use the result. The pointer leads into the table itself.
const TItemRow* FindRow(std::span<const TItemRow> rows, const std::string& name) {
  for (const TItemRow& row : rows) {
    if (name == row.name) return &row;
  }
  return nullptr;
}

TEST(ItemCatalogue, DevicesInDesignOrderWithTheirModelsAndItemCounts) {
  const std::span<const TDeviceCatalogue> devices = DeviceCatalogue();
  // Stops the test on another count, since the loop below uses the same index for names and
  // counts, which have nine entries each.
  ASSERT_EQ(devices.size(), 9u);
  const char* names[] = {"Master", "Ciabatta", "Sensore", "Pompa", "ModuloSMS",
                         "DimmerLuce", "ModuloEthernet", "DimmerPompe", "BootLoaders"};
  const size_t counts[] = {58, 15, 9, 10, 21, 8, 16, 6, 0};
  size_t total = 0;
  for (size_t i = 0; i < devices.size(); ++i) {
    EXPECT_STREQ(devices[i].name, names[i]);
    // The first eight devices have the models 256 to 263 in table order, so a device inserted
    // among them shifts the rest. The last has model 0 and no items.
    EXPECT_EQ(devices[i].model, i < 8 ? 256 + static_cast<int>(i) : 0);
    EXPECT_EQ(devices[i].items.size(), counts[i]) << names[i];
    total += devices[i].items.size();
  }
  EXPECT_EQ(total, 143u);
}

// Every table: names and serial codes unique within a device, a structure's size the sum of its
// fields, every named transformation one the data module has.
TEST(ItemCatalogue, EveryRowIsConsistent) {
  QObject owner;
  const TDataModuleTransformations transformations(&owner);
  for (const TDeviceCatalogue& device : DeviceCatalogue()) {
    // Made anew for each device, because codes repeat between tables: 0 is TempoScroll in
    // MasterItems and NUscite in PowerUnitItems. The insert reports false for a value already in
    // the set.
    std::set<std::string> names;
    std::set<int> codes;
    for (const TItemRow& row : device.items) {
      SCOPED_TRACE(std::string(device.name) + "." + row.name);
      EXPECT_TRUE(names.insert(row.name).second);
      EXPECT_TRUE(codes.insert(row.serialCode).second);
      EXPECT_GE(row.size, 1);
      // An item without fields has nothing to add up, so its size is only checked to be at least
      // 1.
      if (row.fields.empty()) continue;
      int bytes = 0;
      for (const TFieldRow& field : row.fields) {
        bytes += FieldBytes(field);
        if (field.transformation) {
          EXPECT_NE(transformations.Find(field.transformation), nullptr);
        }
      }
      EXPECT_EQ(row.size, bytes);
    }
  }
}

// One expected row. The position in the table and the serial code are given apart because they can
// differ: ProgrammiBlackOut is at position 33 with code 34, and Misura2 at 8 with code 11.
struct RowCase {
  std::span<const TItemRow> (*table)();
  const char* name;
  int position;
  int serialCode;
  int size;
  int dimX;
  unsigned flags;
  int blockElements;
  size_t fields;
};

TEST(ItemCatalogue, CharacteristicRows) {
  // Short names to keep the table below readable. A row's flags are compared as one number, so a
  // flag too many fails just as a missing one does, and 0 stands for a row without flags.
  const unsigned A = ifAutoDetect, E = ifSingleElement, S = ifNoSave, L = ifNoLoad, RO = ifReadOnly,
                 V = ifVolatile;
  const RowCase cases[] = {
      {MasterItems, "TempoScroll", 0, 0, 1, 1, 0, 1, 0},
      {MasterItems, "NomiDispositivi", 4, 4, 24, 1, A | L, 1, 3},          // 22 designed, 24 in fields
      {MasterItems, "ProgrammiBlackOut", 33, 34, 5, 1, A, 1, 3},
      {MasterItems, "ValoriSensoriLetti", 48, 53, 1, 1, A | S | L | V, 1, 0},
      {MasterItems, "DefinizioneDimmerPompe", 57, 62, 3, 1, A | L, 1, 3},
      {PowerUnitItems, "NUscite", 0, 0, 1, 1, L, 1, 0},
      {PowerUnitItems, "ProgrammiEffettoOnda", 14, 14, 14, 1, A | E, 1, 9},
      {SensorItems, "Misura2", 8, 11, 1, 1, A | E | L | RO | V, 1, 0},
      {PumpItems, "DoseManuale", 1, 1, 1, 1, A | L, 1, 0},                 // a file never starts a dose
      {PumpItems, "StatoPompa", 5, 5, 1, 1, A | L, 1, 0},
      {SmsModuleItems, "StatoSMS", 0, 0, 5, 1, A | L | RO | V, 1, 3},
      {SmsModuleItems, "PuntatoriStringhe", 5, 5, 1, 1, A | S | L | RO, 130, 0},
      {SmsModuleItems, "DatoErrorMessaggioContr", 15, 15, 1, 1, A | E | L | RO | V, 100, 0},
      {SmsModuleItems, "ParametriErrGSM", 20, 20, 8, 1, A | E | L | RO, 1, 5},
      {LightDimmerItems, "LunaOffset", 5, 8, 2, 1, 0, 1, 0},
      {LightDimmerItems, "StatoLuna", 6, 6, 2, 1, A | RO, 1, 2},
      {EthernetModuleItems, "Flags", 0, 0, 1, 1, 0, 1, 0},
      {EthernetModuleItems, "FileSystemVersion", 7, 7, 2, 2, L | RO, 1, 0},
      {EthernetModuleItems, "WEBPassword", 8, 8, 1, 32, A, 1, 0},
      {EthernetModuleItems, "UtcTimeOffsetTable", 14, 14, 5, 1, A | L, 1, 2},
      {PumpDimmerItems, "ProgrammiDimmerPompe", 1, 1, 44, 1, A, 1, 8},
      {PumpDimmerItems, "ProgrammiSempliciDimmerPompe", 4, 4, 7, 1, A, 1, 5},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::span<const TItemRow> rows = c.table();
    // The index of a span is not checked, so a table that is too short must end the test here. The
    // cast turns a negative position into a huge number, which fails as well.
    ASSERT_LT(static_cast<size_t>(c.position), rows.size());
    const TItemRow& row = rows[c.position];
    EXPECT_STREQ(row.name, c.name);
    EXPECT_EQ(row.serialCode, c.serialCode);
    EXPECT_EQ(row.size, c.size);
    EXPECT_EQ(row.dimX, c.dimX);
    EXPECT_EQ(row.flags, c.flags);
    EXPECT_EQ(row.blockElements, c.blockElements);
    EXPECT_EQ(row.fields.size(), c.fields);
  }
}

TEST(ItemCatalogue, FieldsWithArraysSignsTextsAndDates) {
  const TItemRow* pump = FindRow(PumpDimmerItems(), "ProgrammiDimmerPompe");
  ASSERT_NE(pump, nullptr);
  EXPECT_STREQ(pump->fields[6].name, "SegmentEnd");
  EXPECT_EQ(pump->fields[6].type, dtTwoBytes);
  // Twelve elements of two bytes make 24 of the row's 44 bytes, so a wrong count here would also
  // upset the size sum in EveryRowIsConsistent.
  EXPECT_EQ(pump->fields[6].count, 12);
  EXPECT_EQ(pump->fields[7].count, 12);

  const TItemRow* alarm = FindRow(MasterItems(), "AllarmeSensore");
  ASSERT_NE(alarm, nullptr);
  EXPECT_FALSE(alarm->fields[0].isSigned);
  EXPECT_TRUE(alarm->fields[1].isSigned);
  EXPECT_TRUE(alarm->fields[2].isSigned);

  const TItemRow* names = FindRow(MasterItems(), "NomiDispositivi");
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(names->fields[0].type, dtString);
  EXPECT_EQ(names->fields[0].count, 22);

  const struct {
    std::span<const TItemRow> (*table)();
    const char* item;
    int field;
  } dates[] = {{MasterItems, "Agenda", 0}, {PumpItems, "ProgrammiPompe", 2}, {EthernetModuleItems, "PeriodicMailData", 0}};
  int dateFields = 0;
  for (const TDeviceCatalogue& device : DeviceCatalogue()) {
    for (const TItemRow& row : device.items) {
      // The comparison adds 1 for a field with a transformation and 0 for one without. With the
      // total fixed at 3 and each of the three listed fields checked below, no other field can
      // have one.
      for (const TFieldRow& field : row.fields) dateFields += field.transformation != nullptr;
    }
  }
  EXPECT_EQ(dateFields, 3);
  for (const auto& date : dates) {
    const TItemRow* row = FindRow(date.table(), date.item);
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->fields[date.field].transformation, "TransformationData") << date.item;
  }
}

// Compares a built item with its row, attribute by attribute. It returns void because the ASSERT
// macros need that, and a failed one leaves only this function: the caller goes on with the next
// item.
void ExpectBuiltAsRow(TMsBaseData& item, const TItemRow& row) {
  EXPECT_EQ(item.Name(), QString::fromLatin1(row.name));
  EXPECT_EQ(item.SerialCode(), row.serialCode);
  EXPECT_EQ(item.DataSize(), row.size);
  EXPECT_EQ(item.DimX(), row.dimX);
  EXPECT_EQ(item.DimY(), 1);
  EXPECT_EQ(item.AutoDetectData(), (row.flags & ifAutoDetect) != 0);
  EXPECT_EQ(item.SingleElementAccess, (row.flags & ifSingleElement) != 0);
  // The row's flags forbid saving and loading while the item's members permit them, so these two
  // comparisons are the other way round from their neighbours.
  EXPECT_EQ(item.CanSaveToFile, (row.flags & ifNoSave) == 0);
  EXPECT_EQ(item.CanLoadFromFile, (row.flags & ifNoLoad) == 0);
  EXPECT_EQ(item.ReadOnly, (row.flags & ifReadOnly) != 0);
  EXPECT_EQ(item.Volatile, (row.flags & ifVolatile) != 0);
  EXPECT_EQ(item.BlockElementAccess(), row.blockElements);
  // Must hold before StructureData is dereferenced below; the count of the fields is likewise
  // asserted before the loop indexes them.
  ASSERT_EQ(item.Structure(), !row.fields.empty());
  if (row.fields.empty()) return;
  const TMsStructure& layout = *item.StructureData();
  ASSERT_EQ(layout.Count(), static_cast<int>(row.fields.size()));
  for (int i = 0; i < layout.Count(); ++i) {
    const TStructureItem& field = *layout.GetItem(i);
    const TFieldRow& fieldRow = row.fields[static_cast<size_t>(i)];
    EXPECT_EQ(field.ItemName(), QString::fromLatin1(fieldRow.name));
    EXPECT_EQ(field.DataType(), fieldRow.type);
    EXPECT_EQ(field.ArrayElements(), fieldRow.count);
    EXPECT_EQ(field.DataSigned, fieldRow.isSigned);
    // A field without a transformation gives an empty name on both sides, so one that was lost or
    // added in building shows up as well as a wrong one.
    EXPECT_EQ(field.Transformation() ? field.Transformation()->objectName() : QString(),
              fieldRow.transformation ? QString::fromLatin1(fieldRow.transformation) : QString());
  }
}

// Every table builds without a refusal into items that carry what their rows say.
TEST(ItemCatalogue, BuildsEveryDeviceAsItsTableSays) {
  QObject owner;
  const TDataModuleTransformations transformations(&owner);
  // Turns the transformation name in a field's row into the object that the built field refers to.
  // It captures transformations by reference, so it must not be used after this test's scope.
  const TTransformationLookup lookup = [&](const QString& name) { return transformations.Find(name); };
  for (const TDeviceCatalogue& catalogue : DeviceCatalogue()) {
    TMsDevice device(QString::fromLatin1(catalogue.name));
    // A refused row shows itself as an exception, which ends the test with the name of the device.
    ASSERT_NO_THROW(BuildItems(device, catalogue.items, lookup)) << catalogue.name;
    ASSERT_EQ(device.GetDataCount(), static_cast<int>(catalogue.items.size()));
    for (size_t i = 0; i < catalogue.items.size(); ++i) {
      SCOPED_TRACE(std::string(catalogue.name) + "." + catalogue.items[i].name);
      ExpectBuiltAsRow(*device.GetData(static_cast<int>(i)), catalogue.items[i]);
    }
  }
}

}  // namespace
