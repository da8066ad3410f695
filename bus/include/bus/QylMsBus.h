// Public interface of the bus library libQylMsBus.so.
//
// The library exports three plain functions; everything else is reached through the object that
// _CreateClassInstance returns. TQylMSBus lists its 86 operations in slot order: the declaration
// order is the calling contract between the library and the program, so never reorder, insert or
// remove a declaration, and never give the class a virtual destructor (it would take two slots).
// The object is freed with _DestroyClassInstance.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(QYLMSBUS_BUILDING)
#define QYLMSBUS_EXPORT __attribute__((visibility("default")))
#else
#define QYLMSBUS_EXPORT
#endif

// One device on the bus. The layout is part of the interface: the program reads and writes
// fields through the pointers the library hands out and builds records of the same layout.
struct TDeviceProperties {
  uint8_t Client;        // client (customer) code
  uint8_t Reserved1;
  uint16_t Model;        // device model; 0 = the device runs its boot loader
  uint8_t VersionLo;     // firmware version, low part
  uint8_t VersionHi;     // firmware version, high part
  uint8_t HardwareCode;
  uint8_t Reserved7;
  uint8_t Address;       // bus address, 0..238
  uint8_t SessionKey;
  uint16_t SerialCode;
  uint8_t SessionOpen;   // 1 while a session with the device is open
  uint8_t BigEndian;     // multi-byte values most significant byte first
  uint8_t WideIndex;     // accepts 16-bit data indexes
  uint8_t Reserved15;    // never written by the library
  uint32_t EchoMode;     // 0 not reported, 1 echoes, 2 does not echo
  uint32_t Reserved20;
};
static_assert(sizeof(TDeviceProperties) == 24);
static_assert(offsetof(TDeviceProperties, Client) == 0);
static_assert(offsetof(TDeviceProperties, Model) == 2);
static_assert(offsetof(TDeviceProperties, VersionLo) == 4);
static_assert(offsetof(TDeviceProperties, VersionHi) == 5);
static_assert(offsetof(TDeviceProperties, HardwareCode) == 6);
static_assert(offsetof(TDeviceProperties, Address) == 8);
static_assert(offsetof(TDeviceProperties, SessionKey) == 9);
static_assert(offsetof(TDeviceProperties, SerialCode) == 10);
static_assert(offsetof(TDeviceProperties, SessionOpen) == 12);
static_assert(offsetof(TDeviceProperties, BigEndian) == 13);
static_assert(offsetof(TDeviceProperties, WideIndex) == 14);
static_assert(offsetof(TDeviceProperties, Reserved15) == 15);
static_assert(offsetof(TDeviceProperties, EchoMode) == 16);
static_assert(offsetof(TDeviceProperties, Reserved20) == 20);

enum TDeviceEchoMode : uint32_t { emNotReported = 0, emEchoes = 1, emNoEcho = 2 };

struct TFileVersionData {
  uint32_t Major;
  uint32_t Minor;
  uint32_t Release;
  uint32_t Build;
};
static_assert(sizeof(TFileVersionData) == 16);

// The sticky error code: the first error since the last clearing point wins.
enum TMsBusErrorCode : uint32_t {
  beNone = 0,
  bePortOpenFailed = 1,
  bePortNotOpen = 2,
  bePortSetupFailed = 3,
  beBaudRateNotSupported = 4,
  beParameterOutOfRange = 5,
  beNotAllowedWhileOpen = 6,
  beWriteFailed = 7,
  beAnswerIncomplete = 8,
  beNoAnswer = 9,
  beEchoMismatch = 10,
  beChecksumError = 11,
  beNotConnected = 12,
  beFrameTooShort = 13,
  beDeviceBusy = 14,
  beRequestRefused = 15,
  beAnswerCode147 = 16,
  beAnswerCode215 = 17,
  beUnknownAnswerCode = 18,
  beSessionNotOpened = 19,
  beNoCurrentDevice = 20,
  beBufferTooSmall = 21,
  beIndexTooLarge = 22,
};

// Result of a firmware upgrade; 100 + n: a record failed in the last allowed attempt after n
// records of that attempt had been accepted.
enum TFirmwareUpgradeResult : int32_t {
  urOk = 0,
  urNoCurrentDevice = 1,
  urSourceNotOpened = 2,
  urBadMarker = 3,
  urDeviceInfoFailed = 5,
  urEnterBootFailed = 6,
  urBeginFailed = 7,
  urEndFailed = 8,
  urAborted = 9,
  urBootResyncFailed = 10,
  urFinalResyncFailed = 11,
  urBootModeOnFailed = 12,
  urBootModeOffFailed = 13,
  urRecordFailed = 100,
};

// Progress callback: phase 0 (value 0) at the start of every transfer attempt, phase 1 before
// each record with the length of its text line. Returning false cancels the upgrade. It crosses
// the boundary as a code pointer plus the object it is called with; it counts as present when
// the code pointer is above 0xFFFF.
using TProgressCallBackCode = bool (*)(void* object, int32_t phase, int32_t value);

class TQylMSBus {
 public:
  /*  0 */ virtual bool IsPortOpen() = 0;
  /*  1 */ virtual bool ConnectToBus() = 0;
  /*  2 */ virtual void DisconnectFromBus() = 0;
  /*  3 */ virtual bool SendCommand(uint8_t subCode, uint8_t* data, int32_t* length, int32_t maxLength) = 0;
  /*  4 */ virtual bool CheckCurrentDevice() = 0;
  /*  5 */ virtual bool ReadDeviceInfo() = 0;
  /*  6 */ virtual bool SetPort(uint32_t number) = 0;
  /*  7 */ virtual uint32_t GetPort() = 0;
  /*  8 */ virtual bool SetPortName(const char* name) = 0;
  /*  9 */ virtual bool GetPortName(char* buffer, int32_t size) = 0;
  /* 10 */ virtual bool SetMaxPort(uint32_t count) = 0;
  /* 11 */ virtual uint32_t GetMaxPort() = 0;
  /* 12 */ virtual bool SetBaudRate(uint32_t baud) = 0;
  /* 13 */ virtual uint32_t GetBaudRate() = 0;
  /* 14 */ virtual bool SetBootBaudRate(uint32_t baud) = 0;
  /* 15 */ virtual uint32_t GetBootBaudRate() = 0;
  /* 16 */ virtual bool SetAnswerTimeout(int32_t ms) = 0;
  /* 17 */ virtual int32_t GetAnswerTimeout() = 0;
  /* 18 */ virtual bool SetCharTimeout(uint32_t ms) = 0;
  /* 19 */ virtual uint32_t GetCharTimeout() = 0;
  /* 20 */ virtual bool SetBootMode(bool on) = 0;
  /* 21 */ virtual bool GetBootMode() = 0;
  /* 22 */ virtual void SetEcho(bool on) = 0;
  /* 23 */ virtual uint32_t GetEcho() = 0;
  /* 24 */ virtual void SetRetries(uint32_t retries) = 0;
  /* 25 */ virtual uint32_t GetRetries() = 0;
  /* 26 */ virtual void SetHostFlag(uint8_t flag) = 0;
  /* 27 */ virtual uint8_t GetHostFlag() = 0;
  /* 28 */ virtual void SetConnectionTimeout(uint32_t ms) = 0;
  /* 29 */ virtual uint32_t GetConnectionTimeout() = 0;
  /* 30 */ virtual void SetAnswerDelay(uint32_t ms) = 0;
  /* 31 */ virtual uint32_t GetAnswerDelay() = 0;
  /* 32 */ virtual void SetMaxSlaveAddress(uint32_t address) = 0;
  /* 33 */ virtual uint32_t GetMaxSlaveAddress() = 0;
  /* 34 */ virtual void SetHostProperties(const TDeviceProperties* properties) = 0;
  /* 35 */ virtual void GetHostProperties(TDeviceProperties* properties) = 0;
  /* 36 */ virtual bool SetCurrentDeviceIndex(int32_t index) = 0;
  /* 37 */ virtual int32_t GetCurrentDeviceIndex() = 0;
  /* 38 */ virtual bool SetCurrentDeviceAddress(int32_t address) = 0;
  /* 39 */ virtual TDeviceProperties* GetCurrentDevice() = 0;
  /* 40 */ virtual int32_t GetDeviceCount() = 0;
  /* 41 */ virtual int32_t GetData(uint32_t index, uint8_t* out, int32_t maxLength, int32_t sub) = 0;
  /* 42 */ virtual int32_t SetData(uint32_t index, const uint8_t* in, uint32_t length, int32_t sub) = 0;
  /* 43 */ virtual int32_t GetVector(uint32_t index, uint8_t* out, int32_t maxLength, uint16_t start, int32_t count) = 0;
  /* 44 */ virtual int32_t SetVector(uint32_t index, const uint8_t* in, uint32_t length, uint16_t start, int32_t count) = 0;
  /* 45 */ virtual int32_t GetVectorElement(uint32_t index, uint8_t* out, int32_t maxLength, uint16_t element, int32_t sub) = 0;
  /* 46 */ virtual int32_t SetVectorElement(uint32_t index, const uint8_t* in, uint32_t length, uint16_t element, int32_t sub) = 0;
  /* 47 */ virtual int32_t GetMatrixElement(uint32_t index, uint8_t* out, int32_t maxLength, uint8_t row, uint8_t column, int32_t sub) = 0;
  /* 48 */ virtual int32_t SetMatrixElement(uint32_t index, const uint8_t* in, uint32_t length, uint8_t row, uint8_t column, int32_t sub) = 0;
  /* 49 */ virtual int32_t GetMatrixRow(uint32_t index, uint8_t* out, int32_t maxLength, uint8_t row) = 0;
  /* 50 */ virtual int32_t SetMatrixRow(uint32_t index, const uint8_t* in, uint32_t length, uint8_t row) = 0;
  /* 51 */ virtual int32_t ReadById(uint8_t identifier, uint8_t* out, int32_t maxLength) = 0;
  /* 52 */ virtual int32_t ReadByAddress(uint32_t address, uint8_t* out, uint8_t length, uint8_t space) = 0;
  /* 53 */ virtual int32_t WriteByAddress(uint32_t address, const uint8_t* in, uint8_t length, uint8_t space) = 0;
  /* 54 */ virtual int32_t UpgradeFirmware(const char* textOrFileName, bool resyncAfter, TProgressCallBackCode code, void* object) = 0;
  /* 55 */ virtual void RegisterCallBack(TProgressCallBackCode code, void* object) = 0;
  /* 56 */ virtual uint32_t GetLastError() = 0;
  /* 57 */ virtual void ClearLastError() = 0;
  /* 58 */ virtual bool Break() = 0;
  /* 59 */ virtual bool OpenPort() = 0;
  /* 60 */ virtual void ClosePort() = 0;
  /* 61 */ virtual bool SetCurrentDevice(TDeviceProperties* device) = 0;
  /* 62 */ virtual TDeviceProperties* GetMasterDevice() = 0;
  /* 63 */ virtual void SetBootTime(uint32_t ms) = 0;
  /* 64 */ virtual uint32_t GetBootTime() = 0;
  /* 65 */ virtual bool ChangeBaudRate(uint32_t baud) = 0;
  /* 66 */ virtual bool GetBusConnected() = 0;
  /* 67 */ virtual bool ReconnectMasterDevice() = 0;
  /* 68 */ virtual bool StoreChanges() = 0;
  /* 69 */ virtual void SetBroadCastMode(bool on) = 0;
  /* 70 */ virtual bool GetBroadCastMode() = 0;
  /* 71 */ virtual void SetMinSlaveAddress(uint32_t address) = 0;
  /* 72 */ virtual uint32_t GetMinSlaveAddress() = 0;
  /* 73 */ virtual bool FindPort() = 0;
  /* 74 */ virtual bool FindPortAndConnect() = 0;
  /* 75 */ virtual bool ResyncCurrentDevice() = 0;
  /* 76 */ virtual bool EnumerateDevice(int32_t address) = 0;
  /* 77 */ virtual bool DeleteCurrentDevice() = 0;
  /* 78 */ virtual void SetBootEcho(bool on) = 0;
  /* 79 */ virtual uint32_t GetBootEcho() = 0;
  /* 80 */ virtual bool ChangeEchoMode(bool on) = 0;
  /* 81 */ virtual int32_t UpgradeFirmwareFromStream(const uint8_t* data, uint32_t length, bool resyncAfter, TProgressCallBackCode code, void* object) = 0;
  /* 82 */ virtual void SetEnumerationTimeout(uint32_t ms) = 0;
  /* 83 */ virtual uint32_t GetEnumerationTimeout() = 0;
  /* 84 */ virtual void SetAutoInsertEchoOnBoot(bool on) = 0;
  /* 85 */ virtual bool GetAutoInsertEchoOnBoot() = 0;

 protected:
  ~TQylMSBus() = default;  // freed only through _DestroyClassInstance
};

extern "C" {
QYLMSBUS_EXPORT TQylMSBus* _CreateClassInstance();
QYLMSBUS_EXPORT void _DestroyClassInstance(TQylMSBus* bus);
QYLMSBUS_EXPORT int32_t _GetDLLVersion(TFileVersionData* version);
}

// Types of the three exports, for binding them with dlsym.
using TCreateClassInstanceFn = TQylMSBus* (*)();
using TDestroyClassInstanceFn = void (*)(TQylMSBus*);
using TGetDLLVersionFn = int32_t (*)(TFileVersionData*);
