// The reader without the bus: damaged files of every kind are refused with an error before
// anything changes, the inflate bound, and an offline load that takes the instances, their
// serial codes and byte order and the custom data from the file.
#include "configfile/ConfigFileReader.h"
#include "cipher/FileCipher.h"
#include "configfile/ZlibStream.h"

#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "data/TQylDataList.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Two Device elements carry Model 256: the first has two instances, the later one three child
// elements, so a count of 3 or 5 would show that the wrong one or both were read. ID 70000 does
// not fit in 16 bits. No element carries Model 300, so the type with that model counts as missing.
const char kDocument[] = R"(<?xml version="1.0"?>
<DeviceList>
 <CustomData><Stamp>4</Stamp></CustomData>
 <Device Name="Other" Model="999"><IstanzaDispositivo ID="1"/></Device>
 <Device Name="Master" Model="256" mu="ecu">
  <IstanzaDispositivo ID="1001">
   <CustomData><Nome>primo</Nome></CustomData>
   <BigEndian>No</BigEndian>
   <Data Name="Livello" SerialCode="10"><Description><DimX>1</DimX><DimY>1</DimY>
    <Signed>No</Signed><Byte>1</Byte></Description><Value><Row><Cell>200</Cell></Row></Value></Data>
  </IstanzaDispositivo>
  <IstanzaDispositivo ID="70000"><BigEndian>Yes</BigEndian></IstanzaDispositivo>
 </Device>
 <Device Name="Master" Model="256"><A ID="1"/><A ID="2"/><A ID="3"/></Device>
</DeviceList>
)";

// Holds a list with two device types: model 256 with a single instance, and model 300, which
// kDocument lacks. The callbacks only record what the reader reports, so a test can compare whole
// lists and notice an extra or repeated event as well as an absent one.
class ConfigFileReaderTest : public ::testing::Test {
 protected:
  ConfigFileReaderTest() {
    list.SetConnection(&connection);
    list.OnError = [this](TDataComponent*, TMsComponentErrorCode code, uint32_t bus, uint8_t&) {
      errors.append({code, bus});
    };
    list.OnReadCustomListData = [this](TQylDataList*, const QDomNode& node, bool&) {
      listStamps.append(node.toElement().text());
    };
    master = list.AddDevice(std::make_unique<TMsDevice>(QStringLiteral("Master")));
    master->SetModel(256);
    auto* level = master->AddNewData(QStringLiteral("Livello"));
    level->SetSerialCode(10);
    master->CreateVirtualDevices(1);
    // The starting serial code 55 occurs in none of the documents, so a load that replaced the
    // instance shows 1001 and a refused one still shows 55.
    master->GetDeviceInstance(0)->SerialCode = 55;
    master->OnReadCustomDeviceData = [this](TMsDevice*, int instance, const QDomNode& node) {
      customData.append(QString::number(instance) + ':' + node.toElement().text());
    };
    absent = list.AddDevice(std::make_unique<TMsDevice>(QStringLiteral("Absent")));
    absent->SetModel(300);
    absent->OnMissingFileDevice = [this](TMsDevice* device) { missing.append(device->Name()); };
    list.LastFileName = QStringLiteral("before");
  }

  // A container of the body in a file of its own.
  QString Saved(const QByteArray& body) {
    // The counter gives each file a new name, so the files made while the case table is filled
    // stay side by side until the loop reads them.
    const QString path = dir.filePath(QStringLiteral("file%1.cfg").arg(++files));
    QBuffer source;
    source.setData(body);
    source.open(QIODevice::ReadOnly);
    EXPECT_EQ(SaveEncryptedFile(&source, path), fcOk);
    return path;
  }
  QString SavedDocument(const QByteArray& xml) { return Saved(*ZlibCompress(xml)); }

  // A file that cannot be opened gives an empty array, which turns the missing-file case into an
  // empty container when it is repeated from memory.
  static QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  QString Written(const QByteArray& bytes) {
    const QString path = dir.filePath(QStringLiteral("file%1.cfg").arg(++files));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }

  struct Error {
    int code;
    uint32_t bus;
    bool operator==(const Error&) const = default;
  };

  QTemporaryDir dir;
  int files = 0;
  // The list is given the address of the connection, so the connection is declared first and
  // destroyed after it.
  TQylMsConnection connection;
  TQylDataList list;
  TMsDevice* master;
  TMsDevice* absent;
  QList<Error> errors;
  QStringList listStamps, customData, missing;
};

TEST_F(ConfigFileReaderTest, OfflineLoadTakesInstancesAndCustomDataFromTheFile) {
  const QString path = SavedDocument(kDocument);
  ASSERT_TRUE(qyl::configfile::LoadFromFile(list, path));
  EXPECT_TRUE(errors.isEmpty());
  // The first Device of the model counts; the other model and the later duplicate do not.
  ASSERT_EQ(master->GetDeviceCount(), 2);
  EXPECT_TRUE(master->VirtualDevices);
  EXPECT_EQ(master->GetDeviceInstance(0)->SerialCode, 1001);
  // The serial code keeps the low 16 bits: 70000 - 65536 = 4464.
  EXPECT_EQ(master->GetDeviceInstance(1)->SerialCode, 70000 & 0xFFFF);
  EXPECT_EQ(master->GetDeviceInstance(0)->BigEndian, 0);
  EXPECT_EQ(master->GetDeviceInstance(1)->BigEndian, 1);
  EXPECT_FALSE(master->StoreUserValue);
  EXPECT_TRUE(master->DataLoaded);
  EXPECT_EQ(listStamps, QStringList{QStringLiteral("4")});
  // The event comes for the second instance too, although it has no CustomData; its text is then
  // empty.
  EXPECT_EQ(customData, (QStringList{QStringLiteral("0:primo"), QStringLiteral("1:")}));
  EXPECT_EQ(missing, QStringList{QStringLiteral("Absent")});
  EXPECT_EQ(list.LastFileName, path);
}

// The same contents from memory load the same, and leave the last file name alone.
TEST_F(ConfigFileReaderTest, ContainerFromMemoryLoadsAsTheFileDoes) {
  QBuffer contents;
  contents.setData(Contents(SavedDocument(kDocument)));
  contents.open(QIODevice::ReadOnly);
  ASSERT_TRUE(qyl::configfile::LoadFromContainer(list, &contents));
  EXPECT_TRUE(errors.isEmpty());
  ASSERT_EQ(master->GetDeviceCount(), 2);
  EXPECT_EQ(master->GetDeviceInstance(0)->SerialCode, 1001);
  EXPECT_EQ(customData, (QStringList{QStringLiteral("0:primo"), QStringLiteral("1:")}));
  EXPECT_EQ(list.LastFileName, QStringLiteral("before"));
}

TEST_F(ConfigFileReaderTest, OfflineTypeWithoutInstanceElementsCannotBeRead) {
  QByteArray xml = kDocument;
  // The inserted element matches the type named Absent by its model 300, not by its name. The type
  // therefore counts as present, OnMissingFileDevice stays silent, and the lack of instances is
  // the error.
  xml.replace("<Device Name=\"Other\"", "<Device Name=\"Empty\" Model=\"300\"/><Device Name=\"Other\"");
  EXPECT_FALSE(qyl::configfile::LoadFromFile(list, SavedDocument(xml)));
  EXPECT_EQ(errors, (QList<Error>{{ceNoDeviceInstances, beSessionNotOpened}}));
  EXPECT_TRUE(missing.isEmpty());
}

// Every damage is refused with an error before any event is raised or any instance changes.
TEST_F(ConfigFileReaderTest, DamagedFilesChangeNothing) {
  const QByteArray packed = *ZlibCompress(kDocument);
  const QByteArray good = Contents(Saved(packed));
  QByteArray flipped = good;
  // Counted back from the end, the position falls within the compressed body whatever the length
  // of the header before it. XOR with 0x20 inverts one bit, so the byte is sure to differ.
  const qsizetype middle = good.size() - packed.size() / 2;
  flipped[middle] = static_cast<char>(flipped[middle] ^ 0x20);
  struct Case {
    const char* what;
    QString path;
    int error;
  };
  // Damage to the container or the zlib stream gives ceFileNotReadable; a body that unpacks but is
  // not a usable DeviceList gives ceXmlNodeMissing.
  const Case cases[] = {
      {"missing file", dir.filePath(QStringLiteral("none.cfg")), ceFileNotReadable},
      {"plain text", Written(kDocument), ceFileNotReadable},
      {"container cut inside the key block", Written(good.left(60)), ceFileNotReadable},
      {"body cut short", Written(good.left(good.size() - 10)), ceFileNotReadable},
      {"body byte changed", Written(flipped), ceFileNotReadable},
      {"body not zlib", Saved(QByteArray(kDocument)), ceFileNotReadable},
      {"bytes after the zlib stream", Saved(packed + "x"), ceFileNotReadable},
      {"not XML", SavedDocument("<DeviceList><Device>"), ceXmlNodeMissing},
      {"no DeviceList", SavedDocument("<Devices><Device/></Devices>"), ceXmlNodeMissing},
      {"DeviceList without children", SavedDocument("<DeviceList/>"), ceXmlNodeMissing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    errors.clear();
    EXPECT_FALSE(qyl::configfile::LoadFromFile(list, c.path));
    EXPECT_EQ(errors, (QList<Error>{{c.error, 0}}));
    errors.clear();
    QBuffer contents;
    contents.setData(Contents(c.path));
    contents.open(QIODevice::ReadOnly);
    EXPECT_FALSE(qyl::configfile::LoadFromContainer(list, &contents));
    EXPECT_EQ(errors, (QList<Error>{{c.error, 0}}));
    EXPECT_FALSE(qyl::configfile::CheckSystemComposition(list, c.path));
    EXPECT_TRUE(listStamps.isEmpty());
    ASSERT_EQ(master->GetDeviceCount(), 1);
    EXPECT_EQ(master->GetDeviceInstance(0)->SerialCode, 55);
    EXPECT_EQ(list.LastFileName, QStringLiteral("before"));
  }
}

TEST_F(ConfigFileReaderTest, InflateStopsAtItsBound) {
  const QByteArray plain(2000, 'a');
  const QByteArray packed = *ZlibCompress(plain);
  // The bound is inclusive: 2000 bytes pass at 2000 and fail at 1999. The last call has ample
  // room, but a zlib stream ends with a checksum and the cut takes its last byte, so the stream is
  // incomplete.
  EXPECT_FALSE(ZlibInflate(packed, 1999));
  EXPECT_EQ(ZlibInflate(packed, 2000), plain);
  EXPECT_FALSE(ZlibInflate(packed.left(packed.size() - 1), 4000));
}

}  // namespace
