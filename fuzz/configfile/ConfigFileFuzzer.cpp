// The configuration-file reader over any bytes, from memory, into an offline data list with a
// few item shapes. The first byte picks the entry: 0 the file's contents (container, zlib, XML),
// 1 the XML text, 2 the check of the system's composition against the XML text.
#include <QBuffer>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "configfile/ConfigFileReader.h"
#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "data/TQylDataList.h"
#include "connection/TQylMsConnection.h"

namespace {

TMsBaseData* AddItem(TMsDevice* device, const char* name, int serialCode, int bytes, int columns,
                     int rows, bool isSigned) {
  TMsBaseData* item = device->AddNewData(QString::fromLatin1(name));
  item->SetSerialCode(serialCode);
  item->SetDataLength(bytes);
  item->SetDimX(columns);
  item->SetDimY(rows);
  item->SetDataSigned(isSigned);
  return item;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  TQylMsConnection connection;
  TQylDataList list;
  list.SetConnection(&connection);
  list.OnError = [](TDataComponent*, TMsComponentErrorCode, uint32_t, uint8_t&) {};
  TMsDevice* master = list.AddDevice(std::make_unique<TMsDevice>(QStringLiteral("Master")));
  master->SetModel(256);
  AddItem(master, "Livello", 10, 1, 1, 1, false);
  AddItem(master, "Valori", 11, 2, 4, 1, true);
  AddItem(master, "Tabella", 12, 4, 3, 2, false);
  TMsDevice* sensor = list.AddDevice(std::make_unique<TMsDevice>(QStringLiteral("Sensor")));
  sensor->SetModel(258);
  AddItem(sensor, "Misura", 20, 2, 1, 1, true);

  QBuffer input;
  input.setData(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  input.open(QIODevice::ReadOnly);
  switch (data[0] % 3) {
    case 0: qyl::configfile::LoadFromContainer(list, &input); break;
    case 1: qyl::configfile::LoadFromStream(list, &input); break;
    default: qyl::configfile::CheckSystemComposition(list, &input); break;
  }
  return 0;
}
