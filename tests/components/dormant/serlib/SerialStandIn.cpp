// The stand-in's object over the built bus library.
#include "tests/components/dormant/serlib/SerialStandIn.h"

#include <dlfcn.h>

#include <algorithm>
#include <vector>

#include "bus/QylMsBus.h"

namespace {

constexpr int32_t kAnswerTimeoutMs = 5000;  // the simulator answers at once; CI may be slow

// The bus library's object, made and freed through the exports of the built library as the
// program finds them: looked up by name, since this library's own exports carry the same names.
class BusObject {
 public:
  // RTLD_LOCAL keeps the bus library's symbols out of the global lookup, where its exports would
  // meet the same names from this library. RTLD_NOW resolves everything here, so an incomplete
  // library gives null at once.
  BusObject() : library_(dlopen(QYL_BUS_LIBRARY, RTLD_NOW | RTLD_LOCAL)) {
    if (!library_) return;
    const auto create = reinterpret_cast<TCreateClassInstanceFn>(dlsym(library_, "_CreateClassInstance"));
    destroy_ = reinterpret_cast<TDestroyClassInstanceFn>(dlsym(library_, "_DestroyClassInstance"));
    // The object is made only when it can also be destroyed; otherwise `bus_` stays null and
    // Made() tells the caller.
    if (create && destroy_) bus_ = create();
  }
  ~BusObject() {
    // The object goes before the library is closed, because its code lies in that library.
    if (bus_) destroy_(bus_);
    if (library_) dlclose(library_);
  }
  // A copy would destroy the same object and close the same handle a second time.
  BusObject(const BusObject&) = delete;
  BusObject& operator=(const BusObject&) = delete;

  bool Made() const { return bus_ != nullptr; }
  // There is no null check here, so Made() has to be true before any use; CreateStandIn sees to
  // that.
  TQylMSBus* operator->() const { return bus_; }

 private:
  void* library_;
  TDestroyClassInstanceFn destroy_ = nullptr;
  TQylMSBus* bus_ = nullptr;
};

class StandIn final : public TSerStandIn {
 public:
  bool HasBus() const { return bus_.Made(); }

  bool Open(const char* port, int32_t address) override {
    // Dropping an earlier connection first allows Open to be called again with another port or
    // address.
    bus_->DisconnectFromBus();
    bus_->SetPortName(port);
    bus_->SetConnectionTimeout(0);
    // The remembered value is used, so a timeout set before Open survives it; the enumeration
    // keeps the long one in any case.
    bus_->SetAnswerTimeout(answerTimeoutMs_);
    bus_->SetEnumerationTimeout(kAnswerTimeoutMs);
    // Each bound refuses a value that would cross the other: the upper one goes first and last.
    bus_->SetMaxSlaveAddress(static_cast<uint32_t>(address));
    // Moving bounds of 5 to 10 to address 3, the first upper bound is refused for lying under 5;
    // the lower one then becomes 3 and the repeated upper one is accepted. Only the one address is
    // left to search.
    bus_->SetMinSlaveAddress(static_cast<uint32_t>(address));
    bus_->SetMaxSlaveAddress(static_cast<uint32_t>(address));
    // The device is selected only after a successful connection; a failure of either step makes
    // Open fail.
    return bus_->ConnectToBus() && bus_->SetCurrentDeviceAddress(address);
  }

  void SetAnswerTimeout(int32_t ms) override {
    answerTimeoutMs_ = ms;
    bus_->SetAnswerTimeout(ms);
  }

  void Close() override { bus_->ClosePort(); }
  int32_t IsConnected() override { return bus_->GetBusConnected() ? 1 : 0; }
  void Disconnect() override { bus_->DisconnectFromBus(); }
  int32_t GetLastError() override { return flags_; }

  bool ReadData(uint32_t id, int32_t* out) override {
    return Read(id, out, Count(id), [&](uint8_t* bytes, int32_t size) {
      return bus_->GetData(Index(id), bytes, size, -1);
    });
  }
  bool ReadElement(uint32_t id, int32_t* out, int32_t index) override {
    // For an array key the index is a row, and `out` must have room for all its columns; otherwise
    // it is one element of a vector.
    if (id & qyl::serkey::kArray)
      return Read(id, out, Count(id), [&](uint8_t* bytes, int32_t size) {
        return bus_->GetMatrixRow(Index(id), bytes, size, static_cast<uint8_t>(index));
      });
    return Read(id, out, 1, [&](uint8_t* bytes, int32_t size) {
      return bus_->GetVectorElement(Index(id), bytes, size, static_cast<uint16_t>(index), -1);
    });
  }
  bool ReadMatrixElement(uint32_t id, int32_t* out, int32_t row, int32_t col) override {
    return Read(id, out, 1, [&](uint8_t* bytes, int32_t size) {
      return bus_->GetMatrixElement(Index(id), bytes, size, static_cast<uint8_t>(row),
                                   static_cast<uint8_t>(col), -1);
    });
  }
  bool ReadByAddress(uint32_t id, int32_t address, int32_t* out) override {
    return Read(id, out, 1, [&](uint8_t* bytes, int32_t size) {
      // The address says where to read; the key gives only the width and the sign.
      return bus_->ReadByAddress(static_cast<uint32_t>(address), bytes, static_cast<uint8_t>(size), 0);
    });
  }
  bool ReadPacket(uint32_t id, uint8_t* out, int32_t* length) override {
    if (!Begin()) return false;
    // On entry `length` is the room in `out`, with a negative one taken as 0. The bytes are handed
    // over in the device's order, without decoding.
    const int32_t moved = bus_->GetData(Index(id), out, std::max(*length, 0), -1);
    // No bytes moved counts as a failure, and `length` then keeps the caller's value.
    if (!Finish(moved > 0)) return false;
    *length = moved;
    return true;
  }

  bool WriteData(uint32_t id, const int32_t* values) override {
    const int count = Count(id);
    return Write(id, values, count, [&](const uint8_t* bytes, uint32_t size) {
      // An array goes out in one transfer from element 0 on, so `values` must hold as many numbers
      // as the key has columns.
      if (id & qyl::serkey::kArray) return bus_->SetVector(Index(id), bytes, size, 0, count);
      return bus_->SetData(Index(id), bytes, size, -1);
    });
  }
  bool WriteValue(uint32_t id, int32_t value) override {
    return Write(id, &value, 1, [&](const uint8_t* bytes, uint32_t size) {
      return bus_->SetData(Index(id), bytes, size, -1);
    });
  }
  bool WriteElement(uint32_t id, int32_t index, int32_t value) override {
    return Write(id, &value, 1, [&](const uint8_t* bytes, uint32_t size) {
      return bus_->SetVectorElement(Index(id), bytes, size, static_cast<uint16_t>(index), -1);
    });
  }
  bool WriteMatrixElement(uint32_t id, int32_t row, int32_t col, int32_t value) override {
    return Write(id, &value, 1, [&](const uint8_t* bytes, uint32_t size) {
      return bus_->SetMatrixElement(Index(id), bytes, size, static_cast<uint8_t>(row),
                                   static_cast<uint8_t>(col), -1);
    });
  }
  bool WriteRow(uint32_t id, const int32_t* values, int32_t row) override {
    // The caller supplies the complete row; its length comes from the key and not from an
    // argument.
    return Write(id, values, Count(id), [&](const uint8_t* bytes, uint32_t size) {
      return bus_->SetMatrixRow(Index(id), bytes, size, static_cast<uint8_t>(row));
    });
  }
  bool WriteByAddress(uint32_t id, int32_t address, int32_t value) override {
    return Write(id, &value, 1, [&](const uint8_t* bytes, uint32_t size) {
      return bus_->WriteByAddress(static_cast<uint32_t>(address), bytes, static_cast<uint8_t>(size), 0);
    });
  }

 private:
  static uint32_t Index(uint32_t id) { return id & qyl::serkey::kSerialCode; }
  static int Width(uint32_t id) { return (id & qyl::serkey::kTwoBytes) ? 2 : 1; }
  static int Count(uint32_t id) {
    // An array key without columns still counts as one value, so the buffers are not empty.
    return (id & qyl::serkey::kArray) ? std::max(1, qyl::serkey::Columns(id)) : 1;
  }
  // This uses the current device without a check, so it may be called only after Begin() returned
  // true.
  bool BigEndian() { return bus_->GetCurrentDevice()->BigEndian != 0; }

  // Clears the flags; false (not on the bus) when no device can be asked.
  bool Begin() {
    // Both the bus's error and the flags are cleared, so that GetLastError() afterwards speaks of
    // this transfer alone.
    bus_->ClearLastError();
    flags_ = 0;
    if (bus_->GetBusConnected() && bus_->GetCurrentDevice()) return true;
    flags_ = serflag::kNotOpen;
    return false;
  }
  // Turns the bus's error into flags when the transfer failed.
  bool Finish(bool moved) {
    // On success the flags keep the 0 that Begin() gave them.
    if (moved) return true;
    switch (bus_->GetLastError()) {
      case beRequestRefused: flags_ = serflag::kItemAbsent; break;
      case beAnswerCode147:
      case beAnswerCode215: flags_ = serflag::kRefused; break;
      case bePortNotOpen:
      case beNotConnected:
      case beNoCurrentDevice: flags_ = serflag::kNotOpen; break;
      // Every error not named above is reported as a missing answer.
      default: flags_ = serflag::kNoAnswer; break;
    }
    return false;
  }

  template <typename Transfer>
  bool Read(uint32_t id, int32_t* out, int count, Transfer transfer) {
    if (!Begin()) return false;
    const int width = Width(id);
    std::vector<uint8_t> bytes(static_cast<size_t>(count * width));
    const int32_t size = static_cast<int32_t>(bytes.size());
    // Fewer bytes than asked for count as a failure, and `out` is left untouched.
    if (!Finish(transfer(bytes.data(), size) == size)) return false;
    const bool big = BigEndian();
    for (int i = 0; i < count; ++i) {
      const uint8_t* b = &bytes[static_cast<size_t>(i * width)];
      // The bytes FF FE from a big-endian device give 0xFFFE, which is 65534. With the signed flag
      // the next line narrows it to 16 bits and makes it -2.
      int32_t value = width == 1 ? b[0] : big ? (b[0] << 8 | b[1]) : (b[1] << 8 | b[0]);
      if (id & qyl::serkey::kSigned) value = width == 1 ? static_cast<int8_t>(value) : static_cast<int16_t>(value);
      out[i] = value;
    }
    return true;
  }

  template <typename Transfer>
  bool Write(uint32_t id, const int32_t* values, int count, Transfer transfer) {
    // This comes before the byte order is asked for, since that needs a current device.
    if (!Begin()) return false;
    const int width = Width(id);
    const bool big = BigEndian();
    std::vector<uint8_t> bytes;
    for (int i = 0; i < count; ++i) {
      // The value is cut to the item's width: -2 gives FE as low and FF as high byte, and a
      // one-byte item sends only FE.
      const auto low = static_cast<uint8_t>(values[i] & 0xFF);
      const auto high = static_cast<uint8_t>((values[i] >> 8) & 0xFF);
      if (width == 1)
        bytes.push_back(low);
      else if (big)
        bytes.insert(bytes.end(), {high, low});
      else
        bytes.insert(bytes.end(), {low, high});
    }
    const auto size = static_cast<uint32_t>(bytes.size());
    // The write succeeds only when the bus reports exactly as many bytes as were handed to it.
    return Finish(transfer(bytes.data(), size) == static_cast<int32_t>(size));
  }

  BusObject bus_;
  int32_t answerTimeoutMs_ = kAnswerTimeoutMs;
  int32_t flags_ = 0;
};

}  // namespace

TSerStandIn* CreateStandIn() {
  auto* standIn = new StandIn();
  if (standIn->HasBus()) return standIn;
  delete standIn;
  return nullptr;
}

// The cast names the concrete class, so only objects from CreateStandIn may be passed; deleting
// one also frees its bus object and closes the library.
void DestroyStandIn(TSerInterface* object) { delete static_cast<StandIn*>(object); }
