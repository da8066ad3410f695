// A light in-process stand-in for the bus object, for the failures the simulator cannot
// produce and for checking what the connection forwards. Every call is logged by name; data
// operations and commands answer through handlers a test sets. Built into small test libraries
// (FakeBusLibrary.cpp) that export the three functions of the bus library.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "bus/QylMsBus.h"

// One data request in a common form for the ten data operations. The overrides fill it by position
// in braces, so the order of the fields must not change without changing them too. A field that an
// operation does not use holds -1.
struct FakeDataCall {
  std::string op;
  uint32_t index = 0;
  // For a read, the room in the caller's buffer; for a write, the number of bytes offered.
  int32_t length = 0;
  int32_t start = -1;  // vector start or element, matrix row
  int32_t count = -1;  // vector count, matrix column
  int32_t sub = -1;
};

// Keeps just enough state to answer the connection: the port and its maximum, the connected flag,
// the device list and the current index. Most other operations have a fixed answer. Tests reach
// the fields directly through the fixture's Bus(), to prepare a case before a call and inspect it
// afterwards.
class FakeBus final : public TQylMSBus {
 public:
  // Names with their arguments, in order of arrival. Data requests go to dataCalls instead, and
  // getters and some setters, such as SetRetries, leave no entry, so an empty log does not prove
  // that the bus was left alone.
  std::vector<std::string> calls;
  std::vector<FakeDataCall> dataCalls;
  // Set to false to make ConnectToBus fail; the connected flag takes the same value.
  bool connectResult = true;
  bool connected = false;
  uint32_t port = 1, maxPort = 10;
  uint32_t lastError = 0;
  // Appending to a deque leaves its elements where they are, so a pointer from GetCurrentDevice
  // survives push_back. With a vector it could dangle after growth.
  std::deque<TDeviceProperties> devices;  // stable addresses
  // Either -1 for no device or a valid index into devices. A test that fills the list by hand also
  // sets this, as Join does.
  int current = -1;
  // Answers a data request: the bytes moved (0 = failure, with lastError).
  std::function<int32_t(const FakeDataCall&, uint8_t* out)> onData = [](const FakeDataCall&,
                                                                        uint8_t*) { return 0; };
  // Answers a system command: true with the answer in data and length.
  std::function<bool(uint8_t subCode, uint8_t* data, int32_t* length, int32_t maxLength)>
      onCommand = [](uint8_t, uint8_t*, int32_t*, int32_t) { return false; };

  // Answers an enumeration: true when a device answered at the address (append it first).
  std::function<bool(int32_t address)> onEnumerate = [](int32_t) { return false; };

  void Log(const std::string& call) { calls.push_back(call); }
  // Records the request before asking the handler, so one that fails is visible too. Writes pass a
  // null out, so a handler used for writes must not store through it.
  int32_t Data(FakeDataCall call, uint8_t* out) {
    dataCalls.push_back(call);
    return onData(call, out);
  }

  bool IsPortOpen() override { return connected; }
  bool ConnectToBus() override { Log("ConnectToBus"); connected = connectResult; return connected; }
  void DisconnectFromBus() override { Log("DisconnectFromBus"); connected = false; }
  // Logs the sub code only. The answer bytes, the length and the result are left to onCommand,
  // which must itself respect maxLength.
  bool SendCommand(uint8_t subCode, uint8_t* data, int32_t* length, int32_t maxLength) override {
    Log("SendCommand " + std::to_string(subCode));
    return onCommand(subCode, data, length, maxLength);
  }
  bool CheckCurrentDevice() override { return true; }
  bool ReadDeviceInfo() override { return true; }
  bool SetPort(uint32_t n) override {
    // Logged before the range check, so a refused port still appears in the log while the stored
    // port stays unchanged.
    Log("SetPort " + std::to_string(n));
    if (n < 1 || n > maxPort) return false;
    port = n;
    return true;
  }
  uint32_t GetPort() override { return port; }
  bool SetPortName(const char*) override { return true; }
  bool GetPortName(char*, int32_t) override { return false; }
  // Needs to come before SetPort when the port lies above the old maximum. It does not look at the
  // port already set, which stays even if it is now too high.
  bool SetMaxPort(uint32_t n) override { Log("SetMaxPort " + std::to_string(n)); maxPort = n; return true; }
  uint32_t GetMaxPort() override { return maxPort; }
  bool SetBaudRate(uint32_t b) override { Log("SetBaudRate " + std::to_string(b)); return true; }
  uint32_t GetBaudRate() override { return 0; }
  bool SetBootBaudRate(uint32_t b) override { Log("SetBootBaudRate " + std::to_string(b)); return true; }
  uint32_t GetBootBaudRate() override { return 0; }
  bool SetAnswerTimeout(int32_t ms) override { Log("SetAnswerTimeout " + std::to_string(ms)); return true; }
  // Answers 0 whatever was set, like most getters here. A test that expects the value back from
  // the connection, such as 77, therefore checks the connection's own copy and not an echo from
  // the bus.
  int32_t GetAnswerTimeout() override { return 0; }
  bool SetCharTimeout(uint32_t) override { return true; }
  uint32_t GetCharTimeout() override { return 0; }
  bool SetBootMode(bool) override { return true; }
  bool GetBootMode() override { return false; }
  void SetEcho(bool on) override { Log(std::string("SetEcho ") + (on ? "1" : "0")); }
  uint32_t GetEcho() override { return 0; }
  void SetRetries(uint32_t) override {}
  uint32_t GetRetries() override { return 0; }
  void SetHostFlag(uint8_t) override {}
  uint8_t GetHostFlag() override { return 0; }
  void SetConnectionTimeout(uint32_t ms) override { Log("SetConnectionTimeout " + std::to_string(ms)); }
  uint32_t GetConnectionTimeout() override { return 0; }
  void SetAnswerDelay(uint32_t ms) override { Log("SetAnswerDelay " + std::to_string(ms)); }
  uint32_t GetAnswerDelay() override { return 0; }
  void SetMaxSlaveAddress(uint32_t a) override { Log("SetMaxSlaveAddress " + std::to_string(a)); }
  uint32_t GetMaxSlaveAddress() override { return 0; }
  void SetHostProperties(const TDeviceProperties*) override {}
  void GetHostProperties(TDeviceProperties*) override {}
  bool SetCurrentDeviceIndex(int32_t i) override {
    // -1 is allowed and clears the selection. Without the cast, -1 would be compared as a huge
    // unsigned number and refused.
    if (i < -1 || i >= static_cast<int32_t>(devices.size())) return false;
    current = i;
    return true;
  }
  int32_t GetCurrentDeviceIndex() override { return current; }
  bool SetCurrentDeviceAddress(int32_t) override { return false; }
  TDeviceProperties* GetCurrentDevice() override { return current >= 0 ? &devices[current] : nullptr; }
  int32_t GetDeviceCount() override { return static_cast<int32_t>(devices.size()); }
  int32_t GetData(uint32_t index, uint8_t* out, int32_t max, int32_t sub) override {
    return Data({"GetData", index, max, -1, -1, sub}, out);
  }
  int32_t SetData(uint32_t index, const uint8_t*, uint32_t n, int32_t sub) override {
    // The cast is needed because braces do not allow uint32_t to narrow to int32_t. The payload is
    // not recorded, so a test can check the size of a write but not its bytes.
    return Data({"SetData", index, static_cast<int32_t>(n), -1, -1, sub}, nullptr);
  }
  int32_t GetVector(uint32_t index, uint8_t* out, int32_t max, uint16_t start, int32_t count) override {
    return Data({"GetVector", index, max, start, count, -1}, out);
  }
  int32_t SetVector(uint32_t index, const uint8_t*, uint32_t n, uint16_t start, int32_t count) override {
    return Data({"SetVector", index, static_cast<int32_t>(n), start, count, -1}, nullptr);
  }
  int32_t GetVectorElement(uint32_t index, uint8_t* out, int32_t max, uint16_t e, int32_t sub) override {
    // The element number goes into start and count stays -1; sub keeps its own place.
    return Data({"GetVectorElement", index, max, e, -1, sub}, out);
  }
  int32_t SetVectorElement(uint32_t index, const uint8_t*, uint32_t n, uint16_t e, int32_t sub) override {
    return Data({"SetVectorElement", index, static_cast<int32_t>(n), e, -1, sub}, nullptr);
  }
  int32_t GetMatrixElement(uint32_t index, uint8_t* out, int32_t max, uint8_t r, uint8_t c, int32_t sub) override {
    // The row goes into start and the column into count, so element (2, 5) is recorded with start
    // 2 and count 5.
    return Data({"GetMatrixElement", index, max, r, c, sub}, out);
  }
  int32_t SetMatrixElement(uint32_t index, const uint8_t*, uint32_t n, uint8_t r, uint8_t c, int32_t sub) override {
    return Data({"SetMatrixElement", index, static_cast<int32_t>(n), r, c, sub}, nullptr);
  }
  int32_t GetMatrixRow(uint32_t index, uint8_t* out, int32_t max, uint8_t r) override {
    return Data({"GetMatrixRow", index, max, r, -1, -1}, out);
  }
  int32_t SetMatrixRow(uint32_t index, const uint8_t*, uint32_t n, uint8_t r) override {
    return Data({"SetMatrixRow", index, static_cast<int32_t>(n), r, -1, -1}, nullptr);
  }
  // Access by id or address moves no bytes, is not recorded and does not reach onData.
  int32_t ReadById(uint8_t, uint8_t*, int32_t) override { return 0; }
  int32_t ReadByAddress(uint32_t, uint8_t*, uint8_t, uint8_t) override { return 0; }
  int32_t WriteByAddress(uint32_t, const uint8_t*, uint8_t, uint8_t) override { return 0; }
  int32_t UpgradeFirmware(const char*, bool, TProgressCallBackCode, void*) override { Log("UpgradeFirmware"); return 0; }
  void RegisterCallBack(TProgressCallBackCode, void*) override { Log("RegisterCallBack"); }
  uint32_t GetLastError() override { return lastError; }
  void ClearLastError() override { lastError = 0; }
  bool Break() override { return true; }
  bool OpenPort() override { return true; }
  void ClosePort() override {}
  // Finds the device by its address, not by its contents, so a copy of a listed device is refused.
  bool SetCurrentDevice(TDeviceProperties* device) override {
    for (size_t i = 0; i < devices.size(); ++i)
      if (&devices[i] == device) current = static_cast<int>(i);
    // An unknown pointer leaves the old index in place, so testing current >= 0 alone would report
    // success for the wrong device.
    return current >= 0 && &devices[current] == device;
  }
  TDeviceProperties* GetMasterDevice() override { return nullptr; }
  void SetBootTime(uint32_t ms) override { Log("SetBootTime " + std::to_string(ms)); }
  uint32_t GetBootTime() override { return 0; }
  bool ChangeBaudRate(uint32_t) override { return true; }
  bool GetBusConnected() override { return connected; }
  bool ReconnectMasterDevice() override { return true; }
  bool StoreChanges() override { return true; }
  void SetBroadCastMode(bool) override {}
  bool GetBroadCastMode() override { return false; }
  void SetMinSlaveAddress(uint32_t a) override { Log("SetMinSlaveAddress " + std::to_string(a)); }
  uint32_t GetMinSlaveAddress() override { return 0; }
  bool FindPort() override { return true; }
  bool FindPortAndConnect() override { return true; }
  bool ResyncCurrentDevice() override { Log("ResyncCurrentDevice"); return true; }
  bool EnumerateDevice(int32_t address) override {
    Log("EnumerateDevice " + std::to_string(address));
    if (!onEnumerate(address)) return false;
    // The handler has just appended the device that answered, so it is the last one: with two
    // devices now in the list, current becomes 1. A silent address returns earlier and keeps the
    // old selection.
    current = static_cast<int>(devices.size()) - 1;
    return true;
  }
  bool DeleteCurrentDevice() override {
    if (current < 0) return false;
    // No neighbour takes over the selection. Erasing may move the remaining elements, so device
    // pointers taken earlier must be fetched again.
    devices.erase(devices.begin() + current);
    current = -1;
    return true;
  }
  void SetBootEcho(bool on) override { Log(std::string("SetBootEcho ") + (on ? "1" : "0")); }
  uint32_t GetBootEcho() override { return 0; }
  bool ChangeEchoMode(bool) override { return true; }
  // Reports the start and one record to the callback it is given, if any.
  int32_t UpgradeFirmwareFromStream(const uint8_t*, uint32_t, bool, TProgressCallBackCode code,
                                    void* object) override {
    Log("UpgradeFirmwareFromStream");
    // A callback that returns false at the first report stops the second one and ends the upgrade
    // with urAborted. Without a callback the upgrade succeeds at once; 0 is the value the tests
    // know as urOk.
    if (code && !(code(object, 0, 0) && code(object, 1, 10))) return urAborted;
    return 0;
  }
  void SetEnumerationTimeout(uint32_t ms) override { Log("SetEnumerationTimeout " + std::to_string(ms)); }
  uint32_t GetEnumerationTimeout() override { return 0; }
  void SetAutoInsertEchoOnBoot(bool on) override { Log(std::string("SetAutoInsertEchoOnBoot ") + (on ? "1" : "0")); }
  bool GetAutoInsertEchoOnBoot() override { return false; }
};
