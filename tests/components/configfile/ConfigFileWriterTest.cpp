/*
 * Builds a small installation in memory, saves it as plain XML or as an encrypted container, and
 * compares the result with an expected outline or with a second save. The fixture fills the record
 * buffers byte by byte, so the expected cells can be worked out from the raw values and the
 * divisor 10. Describe turns XML into an outline that ignores attribute order and whitespace; the
 * last test looks at the raw text for those. Saving the list moves the selected instance, so a
 * test that depends on the selection sets it just before the save.
 */
#include "configfile/ConfigFileWriter.h"
#include "cipher/FileCipher.h"
#include "configfile/GeneralNumberFormat.h"

#include "data/TLinearTransformation.h"
#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "data/TQylDataList.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDomDocument>
#include <QFile>
#include <QHashSeed>
#include <QTemporaryDir>

#include <zlib.h>

namespace {

// Every element on a line of its own, indented by depth: its name, its attributes sorted by name
// and, for an element holding text, ": " and the text.
void Describe(const QDomElement& element, int depth, QString& out) {
  out += QString(2 * depth, QChar(' ')) + element.tagName();
  QStringList attributes;
  const QDomNamedNodeMap map = element.attributes();
  for (int i = 0; i < map.count(); ++i) {
    const QDomAttr attribute = map.item(i).toAttr();
    attributes << attribute.name() + '=' + attribute.value();
  }
  // The attribute map has no fixed order, so without the sort the outline could differ between
  // runs.
  attributes.sort();
  for (const QString& attribute : attributes) out += ' ' + attribute;
  // Only an element whose first child is text prints it; for a container element, text() would
  // join the text of all its descendants.
  if (element.firstChild().isText()) out += ": " + element.text();
  out += '\n';
  for (QDomElement child = element.firstChildElement(); !child.isNull();
       child = child.nextSiblingElement())
    Describe(child, depth + 1, out);
}

// Malformed XML gives a fixed sentence instead of an empty string, so a comparison with an
// expected outline fails with a readable reason.
QString Describe(const QByteArray& xml) {
  QDomDocument document;
  if (!document.setContent(xml)) return QStringLiteral("not well-formed XML");
  QString out;
  Describe(document.documentElement(), 0, out);
  return out;
}

// Latin-1 maps each byte to one character, so equal strings mean equal file bytes even for
// encrypted contents. A file that cannot be opened gives an empty string, the same as an empty
// file.
QString ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

// The fixture's installation: a controller type with two instances (the second big-endian, with
// two items absent), a type without instances and a sensor type that stores raw values.
class ConfigFileWriterTest : public ::testing::Test {
 protected:
  ConfigFileWriterTest() {
    FTenths.setObjectName(QStringLiteral("Decimi"));
    // Stored values are divided by 10 on conversion: 125 is written as 12.5 and -50 as -5.
    FTenths.CoeffD = 10;

    FMaster = FList.AddDevice(std::make_unique<TMsDevice>(QStringLiteral("Master")));
    FMaster->SetModel(256);
    FTemperature = AddItem(FMaster, "Temperatura", 10, 2, true);
    FTemperature->SetTransformation(&FTenths);
    FTable = AddItem(FMaster, "Tabella", 11, 1, false, 3, 2);
    FTanks = AddItem(FMaster, "Vasche", 12, 1, false, 3, 1);
    FTanks->SetStructType(true);
    TStructureItem* level = FTanks->StructureData()->Add();
    level->SetItemName(QStringLiteral("Livello"));
    level->SetDataType(dtTwoBytes);
    // Two elements of two bytes take offsets 0 to 3, so the 22 characters of the next field start
    // at offset 4 and one tank takes 26 bytes, not the length 1 passed to AddItem.
    level->SetArrayElements(2);
    level->DataSigned = true;
    level->SetTransformation(&FTenths);
    TStructureItem* name = FTanks->StructureData()->Add();
    name->SetItemName(QStringLiteral("Nome"));
    name->SetDataType(dtString);
    name->SetArrayElements(22);
    // This item and the next appear in the document by name and serial code only, without
    // description or value: one because it is volatile, the other because it may not be saved.
    AddItem(FMaster, "Contatore", 13, 4, false)->Volatile = true;
    AddItem(FMaster, "Riservato", 14, 1, false)->CanSaveToFile = false;
    FMaster->CreateVirtualDevices(2);
    FMaster->GetDeviceInstance(0)->SerialCode = 1001;
    // The largest 16-bit serial code has to appear as 65535, not as -1.
    FMaster->GetDeviceInstance(1)->SerialCode = 65535;
    // The byte order must be set before LoadRecords, which copies it into the records; Put then
    // follows the record, not the instance.
    FMaster->GetDeviceInstance(1)->BigEndian = 1;
    LoadRecords(FMaster);
    Put(FTemperature, 0, 0, 0, 2, 125);
    Put(FTemperature, 1, 0, 0, 2, -50);
    // Elements run row by row: with three columns, 1 to 3 form the first row and 4 to 6 the
    // second.
    for (int element = 0; element < 6; ++element) Put(FTable, 0, element, 0, 1, element + 1);
    // The third name has exactly 22 characters and fills its field with no terminating zero, so
    // the field length has to end the text.
    const char* names[] = {"Vasca 0", "Vasca 1", "ABCDEFGHIJKLMNOPQRSTUV"};
    for (int j = 0; j < 3; ++j) {
      // For j = 2 the raw levels are 25 and -30, written as 2.5 and -3.
      Put(FTanks, 0, j, 0, 2, 10 * j + 5);
      Put(FTanks, 0, j, 2, 2, -10 * (j + 1));
      PutText(FTanks, 0, j, 4, names[j]);
    }
    // An undefined record leaves its item out of that instance altogether, without an error; the
    // outline for serial code 65535 has neither Tabella nor Vasche.
    FTable->GetDescriptor(1)->Defined = false;
    FTanks->GetDescriptor(1)->Defined = false;

    FList.AddDevice(std::make_unique<TMsDevice>(QStringLiteral("Vuoto")))->SetModel(300);

    FProbes = FList.AddDevice(std::make_unique<TMsDevice>(QStringLiteral("Sonde")));
    FProbes->SetModel(257);
    // With this flag off the type is marked mu="ecu" and its raw values are written: 300 stays 300
    // although the item has a transformation, and the structure field is typed int instead of
    // float.
    FProbes->StoreUserValue = false;
    FRawTemperature = AddItem(FProbes, "Temperatura", 20, 2, true);
    FRawTemperature->SetTransformation(&FTenths);
    TMsBaseData* point = AddItem(FProbes, "Punto", 21, 1, false);
    point->SetStructType(true);
    TStructureItem* value = point->StructureData()->Add();
    value->SetItemName(QStringLiteral("Valore"));
    value->SetTransformation(&FTenths);
    FProbes->CreateVirtualDevices(1);
    FProbes->GetDeviceInstance(0)->SerialCode = 7;
    LoadRecords(FProbes);
    Put(FRawTemperature, 0, 0, 0, 2, 300);
    Put(point, 0, 0, 0, 1, 200);

    FList.OnWriteCustomListData = [](TQylDataList*, const QDomNode& node) {
      AppendText(node, "Nota", QStringLiteral("lista"));
    };
    // Only this type gets the handler, so the instance of Sonde shows that the CustomData element
    // is written empty when nobody fills it.
    FMaster->OnWriteCustomDeviceData = [](TMsDevice*, int instance, const QDomNode& node) {
      AppendText(node, "Istanza", QString::number(instance));
    };
  }

  static TMsBaseData* AddItem(TMsDevice* device, const char* name, int serialCode, int size,
                              bool isSigned, int columns = 1, int rows = 1) {
    auto* item = device->AddNewData(QString::fromLatin1(name));
    item->SetSerialCode(serialCode);
    item->SetDataLength(size);
    item->SetDataSigned(isSigned);
    item->SetDimX(columns);
    item->SetDimY(rows);
    return item;
  }

  // Gives every instance a loaded record of each item, in the instance's byte order.
  static void LoadRecords(TMsDevice* device) {
    for (int i = 0; i < device->GetDeviceCount(); ++i) {
      // The instance is selected before records are added, and the record is fetched only once
      // AddDataInstance has made it. Instances must therefore exist before this method is called.
      device->SetSelectedDevice(i);
      for (int k = 0; k < device->GetDataCount(); ++k) {
        TMsBaseData* item = device->GetData(k);
        item->AddDataInstance();
        TDataDescriptor* record = item->GetDescriptor(i);
        record->Loaded = true;
        record->BigEndian = device->GetDeviceInstance(i)->BigEndian != 0;
      }
    }
    device->SetSelectedDevice(0);
  }

  static uint8_t* At(TMsBaseData* item, int instance, int element, int offset, int size) {
    std::vector<uint8_t>& buffer = item->GetDescriptor(instance)->Buffer;
    // DataSize is the length of one element. The name of the third tank starts at 2 * 26 + 4 = 56
    // and its 22 bytes end at 78, exactly the size of three tanks, which the check still allows.
    const size_t at = static_cast<size_t>(element * item->DataSize() + offset);
    EXPECT_LE(at + static_cast<size_t>(size), buffer.size());
    return buffer.data() + at;
  }

  static void Put(TMsBaseData* item, int instance, int element, int offset, int size,
                  int64_t value) {
    // In two bytes, 125 is stored as 7D 00 in a little-endian record, and -50 as FF CE in the
    // big-endian one.
    TMsBaseData::SetEndianData(value, At(item, instance, element, offset, size), size,
                               item->GetDescriptor(instance)->BigEndian);
  }

  static void PutText(TMsBaseData* item, int instance, int element, int offset,
                      const QByteArray& text) {
    // Copies the text alone, with no terminator or padding; the bytes after it keep what they
    // held.
    std::copy(text.begin(), text.end(), At(item, instance, element, offset, text.size()));
  }

  // A node copy refers to the same tree, so taking it by value lets the callbacks append through
  // their const reference. New nodes have to come from the document that owns the tree.
  static void AppendText(QDomNode node, const char* name, const QString& text) {
    QDomDocument document = node.ownerDocument();
    QDomElement child = document.createElement(QString::fromLatin1(name));
    child.appendChild(document.createTextNode(text));
    node.appendChild(child);
  }

  QByteArray ListDocument() {
    QByteArray xml;
    QBuffer stream(&xml);
    stream.open(QIODevice::WriteOnly);
    EXPECT_TRUE(qyl::configfile::SaveToStream(FList, &stream));
    return xml;
  }

  TQylDataList FList;
  TLinearTransformation FTenths;
  // These pointers are borrowed: the list takes ownership of the types in AddDevice, and the items
  // belong to their type.
  TMsDevice* FMaster;
  TMsDevice* FProbes;
  TMsBaseData* FTemperature;
  TMsBaseData* FTable;
  TMsBaseData* FTanks;
  TMsBaseData* FRawTemperature;
  QTemporaryDir FDir;
};

// Numbers with a fraction are written with the system's decimal separator.
const char kListDocument[] = R"(DeviceList
  CustomData
    Nota: lista
  Device Model=256 Name=Master mu=user
    IstanzaDispositivo ID=1001
      CustomData
        Istanza: 0
      BigEndian: No
      Data Name=Temperatura SerialCode=10
        Transformation: Decimi
        Description
          Autodetect: No
          DimX: 1
          DimY: 1
          Signed: Yes
          Byte: 2
        Value
          Row
            Cell: 12{.}5
      Data Name=Tabella SerialCode=11
        Description
          Autodetect: No
          DimX: 3
          DimY: 2
          Signed: No
          Byte: 1
        Value
          Row
            Cell: 1
            Cell: 2
            Cell: 3
          Row
            Cell: 4
            Cell: 5
            Cell: 6
      Data Name=Vasche SerialCode=12
        Description
          Autodetect: No
          DimX: 3
          DimY: 1
          Signed: No
          Byte: 26
          Structure
            Field Name=Livello
              Transformation: Decimi
              DimX: 2
              Signed: Yes
              Byte: 2
            Field Name=Nome
              DimX: 22
              Signed: No
              Byte: 1
        Value
          Row
            Cell
              Field Type=float
                Cell: 0{.}5
                Cell: -1
              Field Type=str
                Cell: Vasca 0
            Cell
              Field Type=float
                Cell: 1{.}5
                Cell: -2
              Field Type=str
                Cell: Vasca 1
            Cell
              Field Type=float
                Cell: 2{.}5
                Cell: -3
              Field Type=str
                Cell: ABCDEFGHIJKLMNOPQRSTUV
      Data Name=Contatore SerialCode=13
      Data Name=Riservato SerialCode=14
    IstanzaDispositivo ID=65535
      CustomData
        Istanza: 1
      BigEndian: Yes
      Data Name=Temperatura SerialCode=10
        Transformation: Decimi
        Description
          Autodetect: No
          DimX: 1
          DimY: 1
          Signed: Yes
          Byte: 2
        Value
          Row
            Cell: -5
      Data Name=Contatore SerialCode=13
      Data Name=Riservato SerialCode=14
  Device Model=300 Name=Vuoto mu=user
  Device Model=257 Name=Sonde mu=ecu
    IstanzaDispositivo ID=7
      CustomData
      BigEndian: No
      Data Name=Temperatura SerialCode=20
        Transformation: Decimi
        Description
          Autodetect: No
          DimX: 1
          DimY: 1
          Signed: Yes
          Byte: 2
        Value
          Row
            Cell: 300
      Data Name=Punto SerialCode=21
        Description
          Autodetect: No
          DimX: 1
          DimY: 1
          Signed: No
          Byte: 1
          Structure
            Field Name=Valore
              Transformation: Decimi
              DimX: 1
              Signed: No
              Byte: 1
        Value
          Row
            Cell
              Field Type=int
                Cell: 200
)";

TEST_F(ConfigFileWriterTest, DocumentDescribesEveryTypeInstanceAndItem) {
  const QByteArray xml = ListDocument();
  EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\"?>")) << xml.left(40).toStdString();
  EXPECT_EQ(Describe(xml).toStdString(),
            QString::fromLatin1(kListDocument)
                .replace(QStringLiteral("{.}"), SystemDecimalSeparator())
                .toStdString());
  EXPECT_EQ(FMaster->SelectedDevice, 1);  // the last instance written
}

// Raw output must not leave conversion switched off in the live item: after the save, the stored
// 300 has to read as 30 again.
TEST_F(ConfigFileWriterTest, RawValuesLeaveTheItemsConvertingAgain) {
  ListDocument();
  EXPECT_TRUE(FRawTemperature->UseTransformation);
  EXPECT_EQ(FRawTemperature->GetValue(), 30);
}

// The second instance is selected first, so a writer that took the first one or all of them would
// show another ID or a count of 2.
TEST_F(ConfigFileWriterTest, SingleTypeDocumentHoldsTheSelectedInstance) {
  FMaster->SetSelectedDevice(1);
  QByteArray xml;
  QBuffer stream(&xml);
  stream.open(QIODevice::WriteOnly);
  ASSERT_TRUE(qyl::configfile::SaveToStream(*FMaster, &stream, false));
  QDomDocument document;
  ASSERT_TRUE(document.setContent(xml));
  const QDomElement root = document.documentElement();
  EXPECT_EQ(root.tagName(), "Device");
  EXPECT_EQ(root.attribute("Name"), "Master");
  EXPECT_EQ(root.elementsByTagName("IstanzaDispositivo").count(), 1);
  EXPECT_EQ(root.firstChildElement().attribute("ID"), "65535");
}

TEST_F(ConfigFileWriterTest, ControlCharactersOfADeviceTextAreLeftOut) {
  // The length 10 is given because the text holds a zero byte that belongs to the data. Dropping
  // 0x01 and 0x1F and ending at the zero leaves "Vasca 0".
  PutText(FTanks, 0, 0, 4, QByteArray("Va\x01sca\x1f 0\0", 10));
  const QString description = Describe(ListDocument());
  EXPECT_TRUE(description.contains("Cell: Vasca 0\n")) << description.toStdString();
}

TEST_F(ConfigFileWriterTest, SavedFileIsTheZlibStreamOfTheDocumentInTheContainer) {
  const QString path = FDir.filePath("impianto.cfg");
  ASSERT_TRUE(qyl::configfile::SaveToFile(FList, path));
  EXPECT_EQ(FList.LastFileName, path);

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray packed;
  QBuffer plain(&packed);
  plain.open(QIODevice::WriteOnly);
  ASSERT_EQ(DecryptFileStream(&file, &plain), fcOk);
  ASSERT_GE(packed.size(), 2);
  EXPECT_EQ(static_cast<uint8_t>(packed[0]), 0x78);  // a zlib header, no length prefix

  // The stream does not tell its unpacked length, so the buffer is simply large, 1048576 bytes.
  // uncompress takes that capacity in size and puts the real length there, which the truncation
  // below uses.
  QByteArray xml(1 << 20, Qt::Uninitialized);
  uLongf size = static_cast<uLongf>(xml.size());
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(xml.data()), &size,
                       reinterpret_cast<const Bytef*>(packed.constData()),
                       static_cast<uLong>(packed.size())),
            Z_OK);
  xml.truncate(static_cast<qsizetype>(size));
  EXPECT_EQ(Describe(xml), Describe(ListDocument()));
}

// With both names empty there is no target and the save fails; once LastFileName is set, the same
// call writes to it.
TEST_F(ConfigFileWriterTest, AnEmptyNameSavesToTheLastFile) {
  EXPECT_FALSE(qyl::configfile::SaveToFile(FList, QString()));
  FList.LastFileName = FDir.filePath("caricato.cfg");
  EXPECT_TRUE(qyl::configfile::SaveToFile(FList, QString()));
  EXPECT_TRUE(QFile::exists(FList.LastFileName));
}

TEST_F(ConfigFileWriterTest, AFailureWritesNothingAndKeepsTheOldFile) {
  const QString path = FDir.filePath("impianto.cfg");
  {
    // The inner block closes the file, so the old contents are on disk before the save tries to
    // replace them.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents");
  }
  // A record that is defined but not loaded fails the whole save, unlike an undefined one, which
  // is skipped. The table comes after an item that can be written, so the empty stream shows that
  // nothing goes out before the document is complete.
  FTable->GetDescriptor(0)->Loaded = false;

  QByteArray xml;
  QBuffer stream(&xml);
  stream.open(QIODevice::WriteOnly);
  EXPECT_FALSE(qyl::configfile::SaveToStream(FList, &stream));
  EXPECT_TRUE(xml.isEmpty());
  EXPECT_FALSE(qyl::configfile::SaveToFile(FList, path));
  EXPECT_EQ(ReadFile(path), "old contents");
  EXPECT_FALSE(qyl::configfile::SaveToFile(FList, FDir.filePath("nuovo.cfg")));
  EXPECT_FALSE(QFile::exists(FDir.filePath("nuovo.cfg")));
  EXPECT_TRUE(FList.LastFileName.isEmpty());
}

// Gives the same key block on each call, so two containers can differ only through their contents.
// The bytes wrap at 256: index 7 gives 7 * 37 + 11 = 270, stored as 14.
class FixedKeys final : public TKeyBlockSource {
 public:
  bool Fill(qyl::cipher::TKeyBlock& block) override {
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 37 + 11);
    return true;
  }
};

// Attributes come in the order the format gives, whatever order the document model's hash holds
// them in: two saves of one system under one key block are the same bytes.
TEST_F(ConfigFileWriterTest, SavesOfOneSystemAreTheSameBytes) {
  FixedKeys keys;
  const QString first = FDir.filePath("primo.cfg");
  const QString second = FDir.filePath("secondo.cfg");
  // The first save runs under Qt's fixed hash seed and the second under a random one, so an order
  // taken from a hash would be likely to differ. The reset also returns later tests to random
  // seeding.
  QHashSeed::setDeterministicGlobalSeed();
  ASSERT_TRUE(qyl::configfile::SaveToFile(FList, first, keys));
  const QByteArray text = ListDocument();
  QHashSeed::resetRandomGlobalSeed();
  ASSERT_TRUE(qyl::configfile::SaveToFile(FList, second, keys));
  EXPECT_EQ(ListDocument(), text);
  EXPECT_EQ(ReadFile(first), ReadFile(second));
  // Two unreadable files would also compare equal, as empty strings.
  EXPECT_FALSE(ReadFile(first).isEmpty());

  EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\"?>\n<DeviceList>\n"));
  EXPECT_TRUE(text.contains("<Device Name=\"Master\" Model=\"256\" mu=\"user\">"));
  EXPECT_TRUE(text.contains("<Device Name=\"Sonde\" Model=\"257\" mu=\"ecu\">"));
  EXPECT_TRUE(text.contains("<Data Name=\"Temperatura\" SerialCode=\"10\">"));
  EXPECT_TRUE(text.contains("<IstanzaDispositivo ID=\"65535\">"));
}

}  // namespace
