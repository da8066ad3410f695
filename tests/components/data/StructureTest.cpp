// Packed structure layouts and the owner's element size.
#include <gtest/gtest.h>

#include "tests/components/data/OfflineItem.h"
#include "data/TItemCatalogue.h"

namespace {

// Checks that structure fields are laid out without padding and that the sum of their sizes
// becomes the element size of the item owning the layout. The tests change a layout through its
// own methods and then read the offsets and the item's DataSize(), since a change on one side must
// reach the other. They cover growing, shrinking, inserting and deleting fields, switching the
// structure off, and copying a layout to another item.
TEST(Structure, FieldsArePackedAndSizeTheOwnersElement) {
  OfflineFixture f;
  TMsBaseData* item = f.MakeItem(1);
  item->SetStructType(true);
  TMsStructure& layout = *item->StructureData();
  layout.Add()->SetDataType(dtTwoBytes);
  TStructureItem* text = layout.Add();
  text->SetDataType(dtString);
  text->SetArrayElements(22);
  TStructureItem* bytes = layout.Add();
  bytes->SetArrayElements(3);

  // Offsets are running sums: two bytes, then 22 of text, then three single bytes, so 0, 2 and 24
  // with a total of 27.
  EXPECT_EQ(layout.GetItem(0)->GetItemOffset(), 0);
  EXPECT_EQ(text->GetItemOffset(), 2);
  EXPECT_EQ(bytes->GetItemOffset(), 24);
  EXPECT_EQ(layout.GetTotalLength(), 27);
  EXPECT_EQ(item->DataSize(), 27);

  text->SetArrayElements(10);
  EXPECT_EQ(bytes->GetItemOffset(), 12);
  EXPECT_EQ(item->DataSize(), 15);

  text->SetArrayElements(300);  // beyond 255 bytes: the element size stays
  EXPECT_EQ(item->DataSize(), 15);

  // Turning the first field into a string takes it from two bytes to one. The negative insert
  // position lands at the front, and the old first field moves to index 1, behind the new one-byte
  // field.
  layout.GetItem(0)->SetDataType(dtString);
  EXPECT_EQ(layout.GetItem(0)->ElementSize(), 1);
  EXPECT_EQ(layout.Insert(-4)->GetItemOffset(), 0);
  EXPECT_EQ(layout.GetItem(1)->GetItemOffset(), 1);
}

TEST(Structure, SwitchingOffFreesTheLayoutAndShrinksTheSize) {
  OfflineFixture f;
  TMsBaseData* item = f.MakeItem(1);
  EXPECT_EQ((item->SetDataLength(5), item->DataSize()), 1);  // a plain element holds 1..4 bytes
  item->SetStructType(true);
  item->SetDataLength(5);
  EXPECT_EQ(item->DataSize(), 5);
  // Five bytes are valid for a structure but not for a plain element, so the size cannot survive
  // the switch and falls back to 1.
  item->SetStructType(false);
  EXPECT_EQ(item->StructureData(), nullptr);
  EXPECT_EQ(item->DataSize(), 1);
}

TEST(Structure, AssigningALayoutCopiesItsFields) {
  OfflineFixture f;
  TMsBaseData* source = f.MakeItem(1);
  source->SetStructType(true);
  TStructureItem* field = source->StructureData()->Add();
  field->SetDataType(dtFourBytes);
  field->DataSigned = true;
  field->SetItemName(QStringLiteral("Riferimento"));
  TMsBaseData* copy = f.MakeItem(1);
  // The target was never marked as a structure; assigning a layout is enough to give it one and to
  // set its size to 4.
  copy->SetStructData(*source->StructureData());
  ASSERT_EQ(copy->StructureData()->Count(), 1);
  EXPECT_EQ(copy->StructureData()->GetItem(0)->GetDisplayName(), QStringLiteral("Riferimento"));
  EXPECT_TRUE(copy->StructureData()->GetItem(0)->DataSigned);
  EXPECT_EQ(copy->DataSize(), 4);
}

// The power-unit definition table comes in rows of three bytes (outputs, address, a spare byte)
// or of two; its layout follows the element size the main unit has.
TEST(Structure, ThePowerUnitTableLayoutLosesAndRegainsItsThirdField) {
  OfflineFixture f;
  TMsBaseData& table = *BuildItem(
      *f.device, {.name = "DefinizioneCiabatte", .serialCode = 10, .size = 3,
                  .flags = ifAutoDetect | ifNoLoad,
                  .fields = {{"NumeroUscite"}, {"IndirizzoSlave"}, {"Dummy"}}});
  TMsStructure& layout = *table.StructureData();
  EXPECT_EQ(table.DataSize(), 3);

  layout.Delete(2);
  layout.Delete(5);  // no such field: nothing happens
  ASSERT_EQ(layout.Count(), 2);
  EXPECT_EQ(table.DataSize(), 2);
  EXPECT_EQ(layout.GetItem(1)->ItemName(), QStringLiteral("IndirizzoSlave"));
  EXPECT_EQ(layout.GetItem(1)->GetItemOffset(), 1);
  table.SetAutoDetect(false);
  table.SetDimX(2);
  f.Fill(&table);
  // Two records of two bytes, {8, 3} and {16, 4}, so field 1 of record 1 is 4. Field 2 was
  // deleted: reading it gives 0 and reports one error.
  f.Bytes(&table) = {8, 3, 16, 4};
  EXPECT_EQ(table.GetVectorField(1, 1), 4);
  EXPECT_EQ(table.GetVectorField(1, 2), 0);
  EXPECT_EQ(f.errors, QList<int>{ceFieldIndexOutOfRange});

  // A new field is one byte by default, so the element grows back from 2 to 3 bytes.
  TStructureItem* spare = layout.Add();
  spare->SetItemName(QStringLiteral("Dummy"));
  EXPECT_EQ(table.DataSize(), 3);
  EXPECT_EQ(spare->GetItemOffset(), 2);
}

}  // namespace
