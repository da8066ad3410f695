// Items built from declarative rows, and who owns what in the data model.
#include <gtest/gtest.h>

#include "data/TItemCatalogue.h"
#include "data/TLinearTransformation.h"
#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "data/TQylDataList.h"

namespace {

struct Catalogue : ::testing::Test {
  Catalogue() {
    tenths.CoeffD = 10;
    device = list.AddDevice(std::make_unique<TMsDevice>(QStringLiteral("Master")));
  }
  // A name other than the one known here yields null, which the builder must treat as a refusal of
  // the row. The returned function captures this, so it must not outlive the fixture.
  TTransformationLookup Lookup() {
    return [this](const QString& name) -> TBaseTransformation* {
      return name == QStringLiteral("TransformationCelsius") ? &tenths : nullptr;
    };
  }

  // Declared before the list and thus destroyed after it: items in the list keep a plain pointer
  // to this transformation and do not own it.
  TLinearTransformation tenths;
  TQylDataList list;
  TMsDevice* device = nullptr;
};

TEST_F(Catalogue, RowsSetEveryPropertyInOrder) {
  // Members that a row leaves out keep their defaults, so the checks below cover defaults as well
  // as the values given.
  const TItemRow rows[] = {
      {.name = "TempoScroll", .serialCode = 0, .size = 1},
      {.name = "Temperatura", .serialCode = 12, .size = 2, .dimX = 8,
       .flags = ifNoSave | ifNoLoad | ifReadOnly | ifVolatile, .blockElements = 4,
       .transformation = "TransformationCelsius"},
      // The designed size 1 gives way to the fields' 3 bytes.
      {.name = "DefinizionePompe", .serialCode = 29, .size = 1,
       .flags = ifAutoDetect | ifSingleElement,
       .fields = {{"NumeroPompe"}, {"Indirizzo", dtTwoBytes, 1, true, "TransformationCelsius"},
                  {"Nome", dtString, 22}}},
  };
  BuildItems(*device, rows, Lookup());

  ASSERT_EQ(device->GetDataCount(), 3);
  const TMsBaseData& plain = *device->GetData(1);
  EXPECT_EQ(plain.Name(), QStringLiteral("Temperatura"));
  EXPECT_EQ(plain.Device(), device);
  EXPECT_EQ(plain.SerialCode(), 12);
  EXPECT_EQ(plain.DataSize(), 2);
  EXPECT_EQ(plain.DimX(), 8);
  EXPECT_EQ(plain.BlockElementAccess(), 4);
  EXPECT_EQ(plain.Transformation(), &tenths);
  EXPECT_FALSE(plain.AutoDetectData());
  EXPECT_FALSE(plain.CanSaveToFile);
  EXPECT_FALSE(plain.CanLoadFromFile);
  EXPECT_TRUE(plain.ReadOnly);
  EXPECT_TRUE(plain.Volatile);
  // A row without fields gives a plain item; it is the fields that turn an item into a structure.
  EXPECT_FALSE(plain.Structure());

  const TMsBaseData& table = *device->GetData(2);
  EXPECT_TRUE(table.AutoDetectData());
  EXPECT_TRUE(table.SingleElementAccess);
  EXPECT_TRUE(table.CanSaveToFile);
  ASSERT_TRUE(table.Structure());
  // The field widths add up to 1 + 2 + 22 = 25 bytes and replace the row's own size. Offsets
  // follow the order of the fields, so the second starts at byte 1, right after the one-byte
  // first.
  EXPECT_EQ(table.DataSize(), 25);
  const TStructureItem& address = *table.StructureData()->GetItem(1);
  EXPECT_EQ(address.ItemName(), QStringLiteral("Indirizzo"));
  EXPECT_EQ(address.GetItemOffset(), 1);
  EXPECT_EQ(address.ElementSize(), 2);
  EXPECT_TRUE(address.DataSigned);
  EXPECT_EQ(address.Transformation(), &tenths);
  EXPECT_EQ(table.StructureData()->GetItem(2)->ByteLength(), 22);
}

TEST_F(Catalogue, ARowTheItemRefusesStopsTheBuildNamingTheItem) {
  // Together these fields need 200 + 20 × 4 = 280 bytes.
  const std::vector<TFieldRow> tooWide = {{"Testo", dtString, 200}, {"Altro", dtFourBytes, 20}};
  // Each row is wrong in one place only, so a refusal can be traced to that property. Several
  // values sit just past a limit: 0x10000 no longer fits 16 bits, and 256 columns no longer fit
  // one byte.
  const TItemRow refused[] = {
      {.name = "Size0", .serialCode = 1, .size = 0},
      {.name = "Size5", .serialCode = 1, .size = 5},
      {.name = "Serial", .serialCode = 0x10000, .size = 1},
      {.name = "Negative", .serialCode = -1, .size = 1},
      {.name = "Columns", .serialCode = 1, .size = 1, .dimX = 256},
      {.name = "NoColumns", .serialCode = 1, .size = 1, .dimX = 0},
      {.name = "Block", .serialCode = 1, .size = 1, .blockElements = 0},
      {.name = "Flags", .serialCode = 1, .size = 1, .flags = 1u << 9},
      {.name = "Unknown", .serialCode = 1, .size = 1, .transformation = "TransformationKelvin"},
      {.name = "FieldUnknown", .serialCode = 1, .size = 1,
       .fields = {{"Valore", dtTwoBytes, 1, false, "TransformationKelvin"}}},
      {.name = "FieldWidth", .serialCode = 1, .size = 1,
       .fields = {{"Valore", static_cast<TMSDataType>(7)}}},
      {.name = "FieldEmpty", .serialCode = 1, .size = 1, .fields = {{"Valore", dtOneByte, 0}}},
      {.name = "FieldsTooWide", .serialCode = 1, .size = 1, .fields = tooWide},
  };
  for (const TItemRow& row : refused) {
    SCOPED_TRACE(row.name);
    try {
      BuildItem(*device, row, Lookup());
      // Records the failure without leaving the test, so the remaining rows are still tried.
      ADD_FAILURE() << "built";
    } catch (const TCatalogueError& error) {
      // The message must contain the row's name, since a table has many rows and the error is all
      // that tells which one to correct.
      EXPECT_NE(std::string(error.what()).find(row.name), std::string::npos) << error.what();
    }
  }
  // A refusal must not leave a half-built item in the device.
  EXPECT_EQ(device->GetDataCount(), 0);

  // The good row comes first on purpose: a builder that added items as it went would leave it
  // behind when the second row throws.
  const TItemRow table[] = {{.name = "Buono", .serialCode = 1, .size = 1}, refused[1]};
  EXPECT_THROW(BuildItems(*device, table, Lookup()), TCatalogueError);
  EXPECT_EQ(device->GetDataCount(), 0);  // nothing of a refused table is added
}

TEST(Ownership, TheListOwnsItsDevicesAndADeviceItsItems) {
  TQylDataList list;
  // Ownership moves into the list; the plain pointer that comes back stays usable for as long as
  // someone owns the device.
  TMsDevice* pumps = list.AddDevice(std::make_unique<TMsDevice>(QStringLiteral("Pompa")));
  TMsDevice* sensors = list.AddDevice(std::make_unique<TMsDevice>(QStringLiteral("Sensore")));
  TMsBaseData* level = sensors->AddNewData(QStringLiteral("Livello"));
  EXPECT_EQ(sensors->DataList(), &list);

  // Taken back, a device and an item leave their owner and belong to the caller.
  std::unique_ptr<TMsDevice> taken = list.RemoveDevice(pumps);
  ASSERT_EQ(taken.get(), pumps);
  EXPECT_EQ(taken->DataList(), nullptr);
  EXPECT_EQ(list.GetDeviceCount(), 1);
  // The device has already left the list, so a second removal finds nothing and returns null;
  // pumps itself is still alive in taken.
  EXPECT_EQ(list.RemoveDevice(pumps), nullptr);
  std::unique_ptr<TMsBaseData> item = sensors->RemoveData(level);
  EXPECT_EQ(item->Device(), nullptr);
  EXPECT_EQ(sensors->GetDataCount(), 0);
  // AddData returns the index of the item in its new owner, and the item's link to its device
  // follows the move.
  EXPECT_EQ(taken->AddData(std::move(item)), 0);
  EXPECT_EQ(taken->GetData(0)->Device(), taken.get());
  list.AddDevice(std::move(taken));
  // The device returns as the same object, but at the end of the list, behind the sensors.
  EXPECT_EQ(list.GetDevice(1), pumps);
  // The list frees both devices and the item once, when it goes (the sanitizer run checks).
}

}  // namespace
