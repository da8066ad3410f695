// The connection over the fake bus library of this folder, with scripted prompts and test texts.
#pragma once

#include <gtest/gtest.h>

#include "connection/TQylMsConnection.h"
#include "prompt/ScriptedPrompt.h"
#include "tests/components/connection/FakeBus.h"
#include "texts/FakeTexts.h"

class ConnectionTest : public ::testing::Test {
 protected:
  ConnectionTest() {
    connection.SetLibraryFolder(QStringLiteral(FAKEBUS_DIR));
    connection.SetDllName(QStringLiteral("FakeBusV4.dll"));
  }
  FakeBus& Bus() { return *static_cast<FakeBus*>(connection.FMsBusComObject()); }
  // Loaded and on the bus with one device.
  void Join() {
    ASSERT_TRUE(connection.LoadDll());
    Bus().devices.push_back(TDeviceProperties{});
    Bus().current = 0;
    ASSERT_TRUE(connection.ConnectToBus());
    Bus().calls.clear();
  }

  qyl::ScriptedPrompt prompt;
  qyl::FakeTexts texts;
  TQylMsConnection connection;
};
