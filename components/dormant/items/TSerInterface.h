// Public interface of the older serial bus library libSerQylDL.so.
//
// The library exports three plain functions; the items reach everything else through the object
// that _CreateClassInstance returns. The declaration order of TSerInterface is its slot order and
// so the calling contract with the library: never reorder, insert or remove a declaration, and
// never give the class a virtual destructor. The object is freed with _DestroyClassInstance.
//
// An item is named to the library by its 32-bit key: the serial code in bits 0-7, then the flag
// bits below, and the column count of an array item in bits 12-19.
#pragma once

#include <cstdint>

namespace qyl::serkey {
constexpr uint32_t kSerialCode = 0xFF;
constexpr uint32_t kArray = 0x100;
constexpr uint32_t kTwoBytes = 0x200;
constexpr uint32_t kSigned = 0x400;
constexpr uint32_t kPacket = 0x800;
constexpr int kColumnShift = 12;
constexpr uint32_t kColumns = 0xFFu << kColumnShift;
inline int Columns(uint32_t key) { return static_cast<int>((key & kColumns) >> kColumnShift); }
}  // namespace qyl::serkey

// Error flags of GetLastError that the items act on.
constexpr int kSerItemNotDefined = 0x4;

struct FILE_VERSION_DATA {
  uint32_t Major;
  uint32_t Minor;
  uint32_t Release;
  uint32_t Build;
};
static_assert(sizeof(FILE_VERSION_DATA) == 16);

class TSerInterface {
 public:
  virtual void Close() = 0;
  virtual int32_t IsConnected() = 0;
  virtual void Disconnect() = 0;
  virtual int32_t GetLastError() = 0;
  virtual bool ReadData(uint32_t id, int32_t* out) = 0;
  virtual bool ReadElement(uint32_t id, int32_t* out, int32_t index) = 0;
  virtual bool ReadPacket(uint32_t id, uint8_t* out, int32_t* length) = 0;
  virtual bool WriteData(uint32_t id, const int32_t* values) = 0;
  virtual bool WriteValue(uint32_t id, int32_t value) = 0;
  virtual bool WriteElement(uint32_t id, int32_t index, int32_t value) = 0;
  virtual bool WriteMatrixElement(uint32_t id, int32_t row, int32_t col, int32_t value) = 0;
  virtual bool WriteRow(uint32_t id, const int32_t* values, int32_t row) = 0;
  virtual bool WriteByAddress(uint32_t id, int32_t address, int32_t value) = 0;
  virtual bool ReadMatrixElement(uint32_t id, int32_t* out, int32_t row, int32_t col) = 0;
  virtual bool ReadByAddress(uint32_t id, int32_t address, int32_t* out) = 0;

 protected:
  ~TSerInterface() = default;  // freed only through _DestroyClassInstance
};

using TSerCreateFn = TSerInterface* (*)();
using TSerDestroyFn = void (*)(TSerInterface*);
using TSerVersionFn = int32_t (*)(FILE_VERSION_DATA*);
