// The data model over the in-process fake bus object, for the paths the simulator cannot show:
// garbled detection answers, re-detection to another element size, odd device lists.
#pragma once

#include <QList>

#include "tests/components/connection/FakeBus.h"
#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "data/TQylDataList.h"
#include "prompt/ScriptedPrompt.h"

struct FakeBusFixture {
  FakeBusFixture() {
    connection.SetLibraryFolder(QStringLiteral(FAKEBUS_DIR));
    connection.SetDllName(QStringLiteral("FakeBusV4.dll"));
    connection.LoadDll();
    connection.ConnectToBus();
    list.SetConnection(&connection);
    list.OnError = [this](TDataComponent*, TMsComponentErrorCode code, uint32_t, uint8_t&) {
      errors.append(code);
    };
  }
  FakeBus& Bus() { return *static_cast<FakeBus*>(connection.FMsBusComObject()); }

  // A device on the fake bus.
  TDeviceProperties& AddBusDevice(uint16_t model, uint8_t client, uint8_t address) {
    TDeviceProperties device{};
    device.Model = model;
    device.Client = client;
    device.Address = address;
    device.SessionOpen = 1;
    Bus().devices.push_back(device);
    return Bus().devices.back();
  }

  qyl::ScriptedPrompt prompt;
  TQylMsConnection connection;
  TQylDataList list;
  QList<int> errors;
};
