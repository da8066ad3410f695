// A device type with one offline instance and a connection component that never loads a
// library: enough for everything an item does without the bus. Errors are collected.
#pragma once

#include <QList>

#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "data/TQylDataList.h"

struct OfflineFixture {
  OfflineFixture() {
    list.SetConnection(&connection);
    list.OnError = [this](TDataComponent*, TMsComponentErrorCode code, uint32_t, uint8_t&) {
      errors.append(code);
    };
    device = list.AddDevice(std::make_unique<TMsDevice>(QStringLiteral("Sensore")));
  }

  // An item whose record for the offline instance has a zero-filled buffer, as the
  // configuration-file reader leaves it.
  TMsBaseData* MakeItem(int dataSize, int dimX = 1, int dimY = 1, bool bigEndian = false) {
    auto* item = device->AddNewData(QStringLiteral("Item"));
    item->SetDataLength(dataSize);
    item->SetDimX(dimX);
    item->SetDimY(dimY);
    return item;
  }
  void Fill(TMsBaseData* item, bool bigEndian = false, bool loaded = true) {
    if (device->GetDeviceCount() == 0) device->CreateVirtualDevices(1);
    item->AllocateMemory();
    TDataDescriptor* record = item->GetDescriptor(0);
    record->DimX = item->DimX();
    record->DimY = item->DimY();
    record->Buffer.assign(static_cast<size_t>(item->DimX()) * item->DimY() * item->DataSize(), 0);
    record->BigEndian = bigEndian;
    record->Defined = true;
    record->Loaded = loaded;
    item->DataKind = item->DimX() == 1 && item->DimY() == 1 ? dkScalar
                     : item->DimY() == 1                    ? dkVector
                                                            : dkMatrix;
  }
  std::vector<uint8_t>& Bytes(TMsBaseData* item) { return item->GetDescriptor(0)->Buffer; }

  TQylMsConnection connection;
  TQylDataList list;
  TMsDevice* device;
  QList<int> errors;
};
