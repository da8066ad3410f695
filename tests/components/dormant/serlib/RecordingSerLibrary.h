// A serial library for tests: it records every call with its arguments (and whether the caller
// held the connection's lock), answers from a script and reads the values the test sets. The
// class lives in this header so that tests reach its journal through the loaded object.
#pragma once

#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "dormant/items/TSerInterface.h"

class TRecordingSerLibrary final : public TSerInterface {
 public:
  struct Call {
    std::string text;  // the operation and its key and numbers, e.g. "WriteElement 15 2 7"
    bool locked;       // LockProbe answered true
  };

  std::vector<Call> Journal;
  std::function<bool()> LockProbe = [] { return false; };
  std::function<void(const std::string&)> Observer;  // told of every call, even past the end
  std::deque<bool> Results;          // results of the coming bool operations; then true
  int32_t Connected = 1;             // IsConnected's answer
  int32_t ErrorFlags = 0;            // GetLastError's answer
  std::vector<int32_t> ReadValues;   // what every read delivers, as many as the read moves
  std::vector<uint8_t> PacketBytes;  // what ReadPacket delivers
  int32_t PacketLength = -1;         // the length ReadPacket reports; -1: the bytes delivered

  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const Call& call : Journal) texts.push_back(call.text);
    return texts;
  }

  void Close() override { Record("Close"); }
  int32_t IsConnected() override {
    Record("IsConnected");
    return Connected;
  }
  void Disconnect() override { Record("Disconnect"); }
  int32_t GetLastError() override {
    Record("GetLastError");
    return ErrorFlags;
  }
  bool ReadData(uint32_t id, int32_t* out) override {
    return Read("ReadData", id, out, {}, ValueCount(id));
  }
  bool ReadElement(uint32_t id, int32_t* out, int32_t index) override {
    return Read("ReadElement", id, out, {index}, ValueCount(id));
  }
  bool ReadPacket(uint32_t id, uint8_t* out, int32_t* length) override {
    Record("ReadPacket", id, {*length});
    if (!Result()) return false;
    const size_t count = std::min(PacketBytes.size(), static_cast<size_t>(std::max(*length, 0)));
    std::copy_n(PacketBytes.begin(), count, out);
    *length = PacketLength >= 0 ? PacketLength : static_cast<int32_t>(count);
    return true;
  }
  bool WriteData(uint32_t id, const int32_t* values) override {
    return Write("WriteData", id, Values(id, values));
  }
  bool WriteValue(uint32_t id, int32_t value) override { return Write("WriteValue", id, {value}); }
  bool WriteElement(uint32_t id, int32_t index, int32_t value) override {
    return Write("WriteElement", id, {index, value});
  }
  bool WriteMatrixElement(uint32_t id, int32_t row, int32_t col, int32_t value) override {
    return Write("WriteMatrixElement", id, {row, col, value});
  }
  bool WriteRow(uint32_t id, const int32_t* values, int32_t row) override {
    std::vector<int32_t> numbers{row};
    for (int32_t v : Values(id, values)) numbers.push_back(v);
    return Write("WriteRow", id, numbers);
  }
  bool WriteByAddress(uint32_t id, int32_t address, int32_t value) override {
    return Write("WriteByAddress", id, {address, value});
  }
  bool ReadMatrixElement(uint32_t id, int32_t* out, int32_t row, int32_t col) override {
    return Read("ReadMatrixElement", id, out, {row, col}, 1);
  }
  bool ReadByAddress(uint32_t id, int32_t address, int32_t* out) override {
    return Read("ReadByAddress", id, out, {address}, 1);
  }

 private:
  void Record(const std::string& text) {
    Journal.push_back({text, LockProbe()});
    if (Observer) Observer(text);
  }
  void Record(const char* name, uint32_t id, const std::vector<int32_t>& numbers) {
    std::string text = std::string(name) + " " + ToHex(id);
    for (int32_t n : numbers) text += " " + std::to_string(n);
    Record(text);
  }
  // The values of a whole item or row: as many as an array key's columns, at least one.
  static size_t ValueCount(uint32_t id) {
    return (id & qyl::serkey::kArray) ? static_cast<size_t>(std::max(1, qyl::serkey::Columns(id))) : 1;
  }
  static std::vector<int32_t> Values(uint32_t id, const int32_t* values) {
    return std::vector<int32_t>(values, values + ValueCount(id));
  }
  static std::string ToHex(uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", id);
    return text;
  }
  bool Result() {
    if (Results.empty()) return true;
    const bool result = Results.front();
    Results.pop_front();
    return result;
  }
  // Delivers ReadValues, at most `count` of them.
  bool Read(const char* name, uint32_t id, int32_t* out, const std::vector<int32_t>& numbers,
            size_t count) {
    Record(name, id, numbers);
    if (!Result()) return false;
    std::copy_n(ReadValues.begin(), std::min(count, ReadValues.size()), out);
    return true;
  }
  bool Write(const char* name, uint32_t id, const std::vector<int32_t>& numbers) {
    Record(name, id, numbers);
    return Result();
  }
};
