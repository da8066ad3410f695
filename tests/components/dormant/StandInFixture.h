// The older items end to end: the serial library stand-in over the real bus library, against
// the simulated controller system on a pty. One device in either byte order holds a byte, a
// signed word, a read-only byte, a vector of five bytes, a 3 x 4 matrix of words, a structured
// item and a memory space; the PC takes the silent line.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/components/dormant/DormantFixture.h"
#include "tests/components/dormant/serlib/SerialStandIn.h"
#include "sim/SimEngine.h"
#include "sim/SimPty.h"

namespace standin {

using qyl::sim::Bytes;
using qyl::sim::ItemKind;

enum Code : uint8_t { kByte = 0x15, kWord = 0x16, kLocked = 0x17, kVector = 0x18, kMatrix = 0x19,
                      kRecord = 0x1A, kAbsent = 0x30 };
constexpr uint8_t kAddress = 3;

inline Bytes Word(int value, bool bigEndian) {
  const auto high = static_cast<uint8_t>((value >> 8) & 0xFF);
  const auto low = static_cast<uint8_t>(value & 0xFF);
  return bigEndian ? Bytes{high, low} : Bytes{low, high};
}

inline qyl::sim::SimInstallation Installation(bool bigEndian) {
  qyl::sim::SimDevice device;
  device.name = "module";
  device.address = kAddress;
  device.model = 258;
  device.bigEndian = bigEndian;
  device.items.push_back(qyl::sim::MakeItem(kByte, ItemKind::kScalar, 1, 1, 1, {0x3A}));
  qyl::sim::SimItem word = qyl::sim::MakeItem(kWord, ItemKind::kScalar, 1, 1, 2, Word(-2, bigEndian));
  word.isSigned = true;
  device.items.push_back(word);
  qyl::sim::SimItem locked = qyl::sim::MakeItem(kLocked, ItemKind::kScalar, 1, 1, 1, {9});
  locked.readOnly = true;
  device.items.push_back(locked);
  device.items.push_back(qyl::sim::MakeItem(kVector, ItemKind::kVector, 5, 1, 1, {1, 2, 3, 4, 255}));
  Bytes matrix;
  for (int i = 0; i < 12; ++i) {
    const Bytes w = Word(1000 + i, bigEndian);
    matrix.insert(matrix.end(), w.begin(), w.end());
  }
  device.items.push_back(qyl::sim::MakeItem(kMatrix, ItemKind::kMatrix, 4, 3, 2, matrix));
  qyl::sim::SimItem record = qyl::sim::MakeItem(kRecord, ItemKind::kScalar, 1, 1, 3, {7, 8, 9});
  record.fieldWidths = {1, 2};
  device.items.push_back(record);
  device.memorySpaces[0] = Bytes{0x10, 0x20, 0x30, 0x40};
  qyl::sim::SimInstallation installation;
  installation.master.silent = true;
  installation.devices.push_back(device);
  return installation;
}

class StandInTest : public ::testing::TestWithParam<bool> {
 protected:
  StandInTest() : engine(Installation(GetParam())), pty(engine) {
    connection.connection.SetDllName(QStringLiteral("SerQylDL.dll"));
  }
  void SetUp() override {
    ASSERT_TRUE(connection.connection.LoadDll());
    library = static_cast<TSerStandIn*>(connection.connection.Object());
    ASSERT_TRUE(library->Open(pty.SlavePath().c_str(), kAddress));
    engine.ClearRequestLog();
  }
  bool BigEndian() const { return GetParam(); }
  // Data requests (not system commands) the device took.
  size_t Requests() const {
    const auto log = engine.RequestLog();
    return static_cast<size_t>(std::count_if(log.begin(), log.end(), [](const qyl::sim::SimRequest& r) {
      return r.device == kAddress && r.subCode < 0;
    }));
  }

  qyl::sim::SimEngine engine;
  qyl::sim::SimPty pty;
  RecordingConnection connection;
  TSerStandIn* library = nullptr;
};

}  // namespace standin
