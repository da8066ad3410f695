// Typed access to item values without the bus: conversions, byte order, sign extension, the
// chain of preconditions, addressing and texts in the controller's code page. Writes stay in the
// buffer because the instance is being filled from a file.
#include <gtest/gtest.h>

#include "data/Exception.h"
#include "tests/components/data/OfflineItem.h"
#include "data/TLinearTransformation.h"

namespace {

using ByteList = std::vector<uint8_t>;

// Drives the typed accessors of an item against a plain byte buffer and compares the bytes as well
// as the values read back. A typical test makes an item, sets its sign, structure or
// transformation, calls Fill() to size and zero the buffer, and then reads or writes through the
// item. Fill() has to come after the format is final, because it computes the buffer length from
// it. ReadingFromFile is set before writes so that they stay in the buffer. Errors go to the
// fixture's list, except in the last test, which works without a handler and expects exceptions.
struct ConversionCase {
  const char* what;
  QList<double> coeffs;  // empty: no transformation
  int size;
  bool isSigned;
  double written;
  ByteList stored;       // little-endian; empty: refused with ceValueOutOfRange
  double readBack;
};

// A value is transformed back to device units, rounded to the nearest integer and then checked
// against the element's width. An element of n bits takes -2^(n-1) to 2^n - 1 whatever its sign
// flag, so a byte takes -128 to 255. Example: 23 Fahrenheit is (23000 - 32100) / 180 = -50.56,
// stored as -51 (0xFFCD), which reads back as 22.92.
const ConversionCase kConversions[] = {
    {"pH 2.30", {1, 0, 0, 100}, 2, false, 2.30, {0xE6, 0x00}, 2.30},
    {"pH 7.01", {1, 0, 0, 100}, 2, false, 7.01, {0xBD, 0x02}, 7.01},
    {"Celsius 25.36", {1, 0, 0, 10}, 2, true, 25.36, {0xFE, 0x00}, 25.4},
    {"Celsius -5.5", {1, 0, 0, 10}, 2, true, -5.5, {0xC9, 0xFF}, -5.5},
    {"Fahrenheit 77.1", {180, 32100, 0, 1000}, 2, true, 77.1, {0xFA, 0x00}, 77.1},
    {"Fahrenheit 23", {180, 32100, 0, 1000}, 2, true, 23.0, {0xCD, 0xFF}, 22.92},
    {"raw 2.9", {}, 1, false, 2.9, {0x03}, 3},
    {"raw -1.7 signed", {}, 1, true, -1.7, {0xFE}, -2},
    {"byte limit", {}, 1, false, 255, {0xFF}, 255},
    {"byte overflow", {}, 1, false, 300, {}, 0},
    // The bits of an element hold either reading of them: -1 in an unsigned byte is 0xFF.
    {"negative into unsigned", {}, 1, false, -1, {0xFF}, 255},
    {"below a byte", {}, 1, false, -129, {}, 0},
    {"signed byte low", {}, 1, true, -128, {0x80}, -128},
    {"unsigned reading in a signed byte", {}, 1, true, 128, {0x80}, -128},
    {"signed byte overflow", {}, 1, true, 256, {}, 0},
    {"word limit", {}, 2, true, -32768, {0x00, 0x80}, -32768},
    {"redox -100 mV as 65436", {}, 2, true, 65436, {0x9C, 0xFF}, -100},
    {"word overflow", {}, 2, true, 65536, {}, 0},
    {"below a word", {}, 2, false, -32769, {}, 0},
    {"three bytes", {}, 3, true, -8388608, {0x00, 0x00, 0x80}, -8388608},
    {"four bytes", {}, 4, false, 4294967295.0, {0xFF, 0xFF, 0xFF, 0xFF}, 4294967295.0},
    {"pH above range", {1, 0, 0, 100}, 1, false, 2.56, {}, 0},
};

TEST(Values, ConversionTable) {
  for (const ConversionCase& c : kConversions) {
    SCOPED_TRACE(c.what);
    // A new fixture for each row, so the error list and the buffer start empty and zeroed.
    OfflineFixture f;
    TLinearTransformation transformation;
    TMsBaseData* item = f.MakeItem(c.size);
    item->DataSigned = c.isSigned;
    if (!c.coeffs.isEmpty()) {
      transformation.SetCoeffs(c.coeffs);
      item->SetTransformation(&transformation);
    }
    f.Fill(item);
    f.device->ReadingFromFile = true;
    item->SetValue(c.written);
    if (c.stored.empty()) {
      EXPECT_EQ(f.errors, QList<int>{ceValueOutOfRange});
      // A refused value must not leave a partial write: the buffer is still all zeros.
      EXPECT_EQ(f.Bytes(item), ByteList(static_cast<size_t>(c.size), 0));
      continue;
    }
    EXPECT_TRUE(f.errors.isEmpty());
    EXPECT_EQ(f.Bytes(item), c.stored);
    EXPECT_NEAR(item->GetValue(), c.readBack, 1e-9);
  }
}

TEST(Values, ByteOrderAndSignExtension) {
  struct Case {
    ByteList bytes;
    bool bigEndian;
    bool isSigned;
    double value;
  };
  // The same two bytes read as 0xFF85 big-endian, which is -123 signed and 65413 unsigned, and as
  // 0x85FF little-endian, which is -31233 signed.
  const Case cases[] = {
      {{0xFF, 0x85}, true, true, -123},   {{0xFF, 0x85}, false, true, -31233},
      {{0xFF, 0x85}, true, false, 65413}, {{0xC8}, false, false, 200},
      {{0xC8}, false, true, -56},         {{0x01, 0x02, 0x03}, true, false, 0x010203},
  };
  for (const Case& c : cases) {
    OfflineFixture f;
    TMsBaseData* item = f.MakeItem(static_cast<int>(c.bytes.size()));
    item->DataSigned = c.isSigned;
    f.Fill(item, c.bigEndian);
    f.Bytes(item) = c.bytes;
    EXPECT_EQ(item->GetValue(), c.value);
    f.device->ReadingFromFile = true;
    item->SetValue(c.value);  // written back in the same order
    EXPECT_EQ(f.Bytes(item), c.bytes);
  }
}

TEST(Values, FieldsAndArraysInsideStructures) {
  OfflineFixture f;
  TLinearTransformation tenths;
  tenths.SetCoeffs({1, 0, 0, 10});
  TMsBaseData* item = f.MakeItem(1, 3);  // a vector of three records
  item->SetStructType(true);
  TMsStructure& layout = *item->StructureData();
  layout.Add();                               // field 0: one byte
  TStructureItem* reference = layout.Add();   // field 1: signed word in tenths
  reference->SetDataType(dtTwoBytes);
  reference->DataSigned = true;
  reference->SetTransformation(&tenths);
  TStructureItem* levels = layout.Add();      // field 2: three bytes
  levels->SetArrayElements(3);
  // One byte, one word and three bytes make six per record, so Fill() below allocates 18 bytes for
  // the three records.
  ASSERT_EQ(item->DataSize(), 6);
  f.Fill(item, true);
  f.device->ReadingFromFile = true;

  // Record 2 starts at byte 12 and its word at 13: -12.3 becomes -123 tenths, stored as 0xFF 0x85
  // because the record is big-endian.
  item->SetVectorField(2, 1, -12.3);
  // The arguments are the value, the index inside the field, the field, then the element; -1 marks
  // the unused second coordinate. The byte written is 12 + 3 + 2 = 17.
  item->SetElementOfArrayInStruct(7, 2, 2, 2, -1);
  item->SetVectorField(1, 0, 9);
  EXPECT_EQ(f.Bytes(item), (ByteList{0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0xFF, 0x85, 0, 0, 7}));
  EXPECT_NEAR(item->GetVectorField(2, 1), -12.3, 1e-9);
  EXPECT_EQ(item->GetElementOfArrayInStruct(2, 2, 2, -1), 7);
  EXPECT_TRUE(f.errors.isEmpty());
}

TEST(Values, PreconditionsReportTheirCodes) {
  OfflineFixture f;
  TMsBaseData* plain = f.MakeItem(1, 4);
  TMsBaseData* matrix = f.MakeItem(1, 3, 2);
  TMsBaseData* record = f.MakeItem(1);
  record->SetStructType(true);
  record->StructureData()->Add()->SetArrayElements(3);
  // Filling also sets DataKind from the dimensions, which gives these items their scalar, vector
  // or matrix form.
  for (TMsBaseData* item : {plain, matrix, record}) f.Fill(item);

  // Each access breaks one precondition and must report exactly one code. The matrix has three
  // columns and two rows, so row 1 is valid and column 3 is the first one past the end.
  const struct {
    const char* what;
    std::function<void()> access;
    int code;
  } cases[] = {
      {"field of a plain item", [&] { plain->GetVectorField(0, 0); }, ceAccessMismatch},
      {"plain access on a structure", [&] { record->GetValue(); }, ceAccessMismatch},
      {"field beyond the layout", [&] { record->GetField(1); }, ceFieldIndexOutOfRange},
      {"vector index past the end", [&] { plain->GetVectorElement(4); }, ceElementIndexOutOfRange},
      {"matrix column past the end", [&] { matrix->GetMatrixElement(1, 3); }, ceElementIndexOutOfRange},
      {"scalar form on a vector", [&] { plain->GetValue(); }, ceAccessMismatch},
      {"array element past the field", [&] { record->SetElementOfArrayInStruct(5, 3, 0, -1, -1); },
       ceElementIndexOutOfRange},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    f.errors.clear();
    c.access();
    EXPECT_EQ(f.errors, QList<int>{c.code});
  }
  // The refused array write did not touch the record.
  EXPECT_EQ(f.Bytes(record), ByteList(3, 0));

  f.errors.clear();
  // Taking away Loaded blocks reading, which then gives 0 along with the error.
  plain->GetDescriptor(0)->Loaded = false;
  EXPECT_EQ(plain->GetVectorElement(0), 0);
  EXPECT_EQ(f.errors, QList<int>{ceDataNotLoaded});
  f.device->ReadingFromFile = true;
  plain->SetVectorElement(0, 5);  // writes work on an instance that was never loaded
  EXPECT_EQ(f.Bytes(plain)[0], 5);

  f.errors.clear();
  // Without Defined even a write fails. Whether it is reported depends on ReadingFromFile, so the
  // same call is made in both states.
  plain->GetDescriptor(0)->Defined = false;
  plain->SetVectorElement(0, 6);  // silent while a file is read
  EXPECT_TRUE(f.errors.isEmpty());
  f.device->ReadingFromFile = false;
  plain->SetVectorElement(0, 6);
  EXPECT_EQ(f.errors, QList<int>{ceDataNotDefined});

  f.errors.clear();
  // The matrix is still defined and loaded, so the missing selection is the one reason left for
  // the error.
  f.device->SelectedDevice = -1;
  matrix->GetMatrixElement(0, 0);
  EXPECT_EQ(f.errors, QList<int>{ceNoSelectedDevice});
}

TEST(Values, ReadOnlyItemsIgnoreWrites) {
  OfflineFixture f;
  TMsBaseData* item = f.MakeItem(1);
  item->ReadOnly = true;
  f.Fill(item);
  // Both writes are dropped without an error, so callers get no sign that nothing was stored.
  item->SetValue(9);
  item->SetStringValue(QStringLiteral("x"));
  EXPECT_EQ(f.Bytes(item), ByteList{0});
  EXPECT_TRUE(f.errors.isEmpty());
}

TEST(Values, TextsGoThroughTheCodePage) {
  OfflineFixture f;
  TMsBaseData* text = f.MakeItem(1, 8);
  TMsBaseData* single = f.MakeItem(1, 1);
  TMsBaseData* rows = f.MakeItem(1, 4, 2);
  for (TMsBaseData* item : {text, single, rows}) f.Fill(item);
  f.device->ReadingFromFile = true;

  // Ten characters into eight bytes: the text is cut to the item's length, and no terminator is
  // kept when it fills the buffer.
  text->SetStringValue(QStringLiteral("ABCDEFGHIJ"));
  EXPECT_EQ(f.Bytes(text), (ByteList{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}));
  EXPECT_EQ(text->GetStringValue(), QStringLiteral("ABCDEFGH"));

  // Each character takes one byte in code page 1252, with é as 0xE9 and the euro sign as 0x80. The
  // bytes after a shorter text are zeroed, otherwise the G and H of the previous one would remain.
  text->SetStringValue(QStringLiteral("Café €"));
  EXPECT_EQ(f.Bytes(text), (ByteList{'C', 'a', 'f', 0xE9, ' ', 0x80, 0, 0}));
  EXPECT_EQ(text->GetStringValue(), QStringLiteral("Café €"));

  text->SetStringValue(QString::fromUtf8("a\u4e2db"));  // not in the code page
  // A character that the code page lacks is stored as a question mark instead of failing the whole
  // write.
  EXPECT_EQ(text->GetStringValue(), QStringLiteral("a?b"));

  EXPECT_FALSE(f.list.SetCodePage(99999));  // unknown: the texts keep their code page
  EXPECT_EQ(f.list.CodePage(), 1252);
  EXPECT_TRUE(f.list.SetCodePage(1251));
  text->SetStringValue(QString::fromUtf8("\u0416"));
  // The same item now encodes with code page 1251, where this Cyrillic letter is 0xC6.
  EXPECT_EQ(f.Bytes(text)[0], 0xC6);
  EXPECT_EQ(text->GetStringValue(), QString::fromUtf8("\u0416"));

  EXPECT_EQ(single->GetStringValue(), QString());
  // Row 1 of a four-column item starts at byte 4; row 0 stays untouched.
  rows->SetStringElement(1, QStringLiteral("xyz"));
  EXPECT_EQ(f.Bytes(rows), (ByteList{0, 0, 0, 0, 'x', 'y', 'z', 0}));
  EXPECT_EQ(rows->GetStringElement(1), QStringLiteral("xyz"));
  EXPECT_TRUE(f.errors.isEmpty());
}

TEST(Errors, WithoutAHandlerTheFirstErrorRaisesAndTheRestAreDropped) {
  TQylDataList list;
  TMsDevice& device = *list.AddDevice(std::make_unique<TMsDevice>(QStringLiteral("Ciabatta")));
  try {
    device.DoError(&device, ceAddressNotFound, 0);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    // The message ends in the error code and the number passed with it, 18 and 0.
    EXPECT_EQ(e.Message(), QStringLiteral("Component Ciabatta caused an error: code 18.0"));
  }
  // Raising the first error switches ErrorsEnabled off in the list, which is why the second
  // DoError returns quietly.
  EXPECT_FALSE(list.ErrorsEnabled);
  EXPECT_NO_THROW(device.DoError(&device, ceNoConnection, 0));

  // An item without a device has no way to reach a list, so its message names the missing link
  // instead of the error code passed in. A device without a list behaves likewise.
  TMsBaseData orphan(QStringLiteral("TempoScroll"));
  EXPECT_THROW(orphan.GetValue(), Exception);
  try {
    orphan.DoError(ceUploadFailed);
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Data: TempoScroll: missing Device Component"));
  }
  TMsDevice lonely(QStringLiteral("Pompa"));
  try {
    lonely.SetSelectedAddress(4);
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Device: Pompa: missing List Component"));
  }
}

}  // namespace
