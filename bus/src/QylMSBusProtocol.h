// The bus protocol on top of the serial-port layer: the frame codec with its session scrambling,
// the request exchange with retries and recovery, the guest role towards a bus master, joining
// the bus, the device list, data access, system commands and the firmware upgrade.
#pragma once

#include <memory>
#include <vector>

#include "bus/FirmwareText.h"
#include "bus/QylBusWire.h"
#include "bus/src/QylMSBusPhysical.h"

enum TBusState : uint8_t { bsIdle = 0, bsAddressed = 1, bsSessionOpen = 2, bsBusHeld = 3 };

class TQylMSBusProtocol : public TQylMSBusPhysical {
 public:
  TQylMSBusProtocol();
  ~TQylMSBusProtocol() override;

  bool ConnectToBus() override;
  void DisconnectFromBus() override;
  bool SendCommand(uint8_t subCode, uint8_t* data, int32_t* length, int32_t maxLength) override;
  bool CheckCurrentDevice() override;
  bool ReadDeviceInfo() override;
  bool SetBootMode(bool on) override;
  bool GetBootMode() override;
  void SetRetries(uint32_t retries) override;
  uint32_t GetRetries() override;
  void SetHostFlag(uint8_t flag) override;
  uint8_t GetHostFlag() override;
  void SetConnectionTimeout(uint32_t ms) override;
  uint32_t GetConnectionTimeout() override;
  void SetAnswerDelay(uint32_t ms) override;
  uint32_t GetAnswerDelay() override;
  void SetMaxSlaveAddress(uint32_t address) override;
  uint32_t GetMaxSlaveAddress() override;
  void SetHostProperties(const TDeviceProperties* properties) override;
  void GetHostProperties(TDeviceProperties* properties) override;
  bool SetCurrentDeviceIndex(int32_t index) override;
  int32_t GetCurrentDeviceIndex() override;
  bool SetCurrentDeviceAddress(int32_t address) override;
  TDeviceProperties* GetCurrentDevice() override;
  int32_t GetDeviceCount() override;
  int32_t GetData(uint32_t index, uint8_t* out, int32_t maxLength, int32_t sub) override;
  int32_t SetData(uint32_t index, const uint8_t* in, uint32_t length, int32_t sub) override;
  int32_t GetVector(uint32_t index, uint8_t* out, int32_t maxLength, uint16_t start, int32_t count) override;
  int32_t SetVector(uint32_t index, const uint8_t* in, uint32_t length, uint16_t start, int32_t count) override;
  int32_t GetVectorElement(uint32_t index, uint8_t* out, int32_t maxLength, uint16_t element, int32_t sub) override;
  int32_t SetVectorElement(uint32_t index, const uint8_t* in, uint32_t length, uint16_t element, int32_t sub) override;
  int32_t GetMatrixElement(uint32_t index, uint8_t* out, int32_t maxLength, uint8_t row, uint8_t column, int32_t sub) override;
  int32_t SetMatrixElement(uint32_t index, const uint8_t* in, uint32_t length, uint8_t row, uint8_t column, int32_t sub) override;
  int32_t GetMatrixRow(uint32_t index, uint8_t* out, int32_t maxLength, uint8_t row) override;
  int32_t SetMatrixRow(uint32_t index, const uint8_t* in, uint32_t length, uint8_t row) override;
  int32_t ReadById(uint8_t identifier, uint8_t* out, int32_t maxLength) override;
  int32_t ReadByAddress(uint32_t address, uint8_t* out, uint8_t length, uint8_t space) override;
  int32_t WriteByAddress(uint32_t address, const uint8_t* in, uint8_t length, uint8_t space) override;
  int32_t UpgradeFirmware(const char* textOrFileName, bool resyncAfter, TProgressCallBackCode code, void* object) override;
  void RegisterCallBack(TProgressCallBackCode code, void* object) override;
  bool SetCurrentDevice(TDeviceProperties* device) override;
  TDeviceProperties* GetMasterDevice() override;
  void SetBootTime(uint32_t ms) override;
  uint32_t GetBootTime() override;
  bool ChangeBaudRate(uint32_t baud) override;
  bool GetBusConnected() override;
  bool ReconnectMasterDevice() override;
  bool StoreChanges() override;
  void SetBroadCastMode(bool on) override;
  bool GetBroadCastMode() override;
  void SetMinSlaveAddress(uint32_t address) override;
  uint32_t GetMinSlaveAddress() override;
  bool FindPortAndConnect() override;
  bool ResyncCurrentDevice() override;
  bool EnumerateDevice(int32_t address) override;
  bool DeleteCurrentDevice() override;
  bool ChangeEchoMode(bool on) override;
  int32_t UpgradeFirmwareFromStream(const uint8_t* data, uint32_t length, bool resyncAfter, TProgressCallBackCode code, void* object) override;
  void SetAutoInsertEchoOnBoot(bool on) override;
  bool GetAutoInsertEchoOnBoot() override;

 private:
  struct TCallBack {
    TProgressCallBackCode Code = nullptr;
    void* Object = nullptr;
    bool IsPresent() const { return reinterpret_cast<uintptr_t>(Code) > 0xFFFF; }
  };
  using TPayload = std::vector<uint8_t>;

  // Frame codec (ProtocolCodec.cpp).
  void BeginRequest(uint8_t address, int32_t length);
  void PutByte(uint8_t byte);
  void PutChecksum();
  int32_t EncodeFrame(const uint8_t* frame, int32_t n, uint8_t* out);
  bool ReceiveByte(uint8_t byte);  // false: the frame in hand was discarded
  uint8_t CurrentKey() const;

  // Line bytes of the longest frame with every byte escaped. One read of a frame takes at most
  // two of them, whatever the line sends.
  static constexpr int32_t kFrameLineBytes = 2 * static_cast<int32_t>(qyl::wire::kRequestFrameCapacity);
  static constexpr int32_t kFrameReadLimit = 2 * kFrameLineBytes;

  // What one read of a frame may still take: bytes, and time until its deadline.
  struct TReadBound {
    uint64_t Deadline = 0;
    int32_t BytesLeft = 0;
    // Counts one more byte at time now; false once the bound is reached.
    bool Take(uint64_t now) {
      if (BytesLeft <= 0 || now >= Deadline) return false;
      --BytesLeft;
      return true;
    }
  };

  // Exchange and sessions (ProtocolExchange.cpp).
  bool ExchangeFrame();
  TReadBound StartReadBound() const;
  bool ReadAnswerByte(TReadBound& bound, uint8_t& byte);  // false: silence, or the bound is reached
  bool ReadAnswer(TReadBound& bound);
  void DiscardUntilSilent(TReadBound& bound);
  void AwaitQuietLine();
  bool OpenSession();
  bool RecoverDevice();
  bool RequireCurrentDevice(bool needSession);
  bool SendRequest(uint8_t address, const TPayload& payload);

  // Guest role (ProtocolGuest.cpp).
  void GuestReceiveByte(uint8_t byte);
  void DispatchGuestFrame();
  void BeginAnswer(uint8_t length);
  void SendAnswer();
  void SendGuestCode(uint8_t code);  // an answer that is only its code
  void SendGuestPresence();
  bool SendGuestEnumerationAnswer();
  void SendGuestIdentity();
  void AcceptGrant(uint8_t masterAddress, uint16_t masterSerial);

  // Joining and the device list (ProtocolJoin.cpp).
  bool JoinBus();
  bool TakeSilentBus();
  bool BuildDeviceList();
  bool FetchListFromMaster();
  void PollAddressRange();

  // Device records (ProtocolDevices.cpp).
  bool PollAddress(uint8_t address);
  TDeviceProperties* AppendDevice();
  TDeviceProperties* AppendPolledDevice(uint8_t address);
  void FreeDeviceList();
  TDeviceProperties* FindDevice(uint8_t address) const;  // the first record of that address
  int32_t IndexOf(const TDeviceProperties* device) const;
  bool TakeStatusAnswer(TDeviceProperties& device, bool withSerial) const;

  // Data, memory and commands (ProtocolData.cpp).
  bool AppendIndex(TPayload& payload, uint32_t index);
  bool AppendSub(TPayload& payload, int32_t sub);
  bool AppendData(TPayload& payload, const uint8_t* in, uint32_t length);
  bool AppendCount(TPayload& payload, int32_t count);
  int32_t ReadRequest(const TPayload& payload, uint8_t* out, int32_t maxLength);
  int32_t WriteRequest(const TPayload& payload, uint32_t length);
  int32_t ReadElement(uint32_t index, int32_t sub, uint8_t first, uint8_t second, uint8_t* out, int32_t maxLength);
  int32_t WriteElement(uint32_t index, int32_t sub, uint8_t first, uint8_t second, const uint8_t* in, uint32_t length);
  bool DeviceRequest(const TPayload& payload);
  int32_t AnswerDataLength() const { return RxLength >= 3 ? RxFrame[0] - 3 : 0; }
  const uint8_t* AnswerData() const { return RxFrame + 2; }
  bool SendSystemCommand(uint8_t subCode, const TPayload& data);

  // Firmware upgrade (ProtocolFirmware.cpp).
  int32_t RunUpgrade(qyl::bus::TFirmwareSource& source, bool opened, bool resyncAfter, TCallBack callBack);
  int32_t TransferFirmware(qyl::bus::TFirmwareSource& source, const TCallBack& callBack);
  int32_t LeaveBootModeWith(int32_t result);

  TBusState State = bsIdle;
  bool Connected = false;
  std::vector<std::unique_ptr<TDeviceProperties>> Devices;  // records keep their address
  TDeviceProperties* MasterRecord = nullptr;
  TDeviceProperties Host{};
  TDeviceProperties* Current = &Host;

  uint8_t TxFrame[qyl::wire::kRequestFrameCapacity] = {};
  int32_t TxLength = 0;
  bool TxOverflow = false;  // the request did not fit a frame
  uint8_t RxFrame[qyl::wire::kAnswerFrameCapacity] = {};  // also the master's frames to a guest
  int32_t RxLength = 0;
  TReadBound GuestBound;  // of the master's frame in hand
  uint8_t RunningSum = 0;  // of the frame being built
  bool EscapePending = false;
  bool Scrambling = false;
  bool SingleTry = false;
  bool TransferActive = false;
  bool BroadcastMode = false;
  bool ReconnectMode = false;

  uint32_t Retries = 3;
  uint32_t RetryDelay = 100;
  uint32_t BusyWait = 500;
  uint32_t AnswerDelay = 0;
  uint32_t ConnectionTimeout = 5000;
  uint32_t MaxSlaveAddress = 20;
  uint32_t MinSlaveAddress = 0;
  uint8_t HostFlag = 1;
  bool AutoInsertEchoOnBoot = false;
  uint32_t BootTime = 500;
  TCallBack CallBack;
};
