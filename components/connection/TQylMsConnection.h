// The one component through which the program reaches the bus library: it loads
// libQylMsBus.so at its first use, accepts it only from major version 4 on, pushes its settings
// into the bus object and forwards every bus operation behind its gates. Operations that move
// bytes run on a thread of its own while the calling thread keeps the windows painted
// (BusWorker.h); what that thread's events ask of the connection meanwhile reaches no bus.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "bus/QylMsBus.h"
#include "connection/ConnectionTypes.h"
#include "connection/BusLibrary.h"
#include "connection/BusWorker.h"

class TQylMsConnection : public QObject {
  Q_OBJECT

 public:
  explicit TQylMsConnection(QObject* owner = nullptr);
  ~TQylMsConnection() override;
  TQylMsConnection(const TQylMsConnection&) = delete;
  TQylMsConnection& operator=(const TQylMsConnection&) = delete;

  // Texts shown to the user, by number (the program wires the translator in). A text the source
  // lacks, or every text without one, is the built-in English one.
  // The wait between a device reset and the resync (the program wires its clock in); without
  // one the calling thread sleeps.
  // Folder the library is loaded from; empty = the folder of the running program.
  void SetLibraryFolder(const QString& folder) { libraryFolder_ = folder; }

  // Properties. A setter given a value outside its range keeps the old value.
  bool AutoLoadLibrary = true;
  QString DllName() const { return dllName_; }
  void SetDllName(const QString& name);
  int BaudRate() const { return baudRate_; }
  void SetBaudRate(int baud);
  int BootBaudRate() const { return bootBaudRate_; }
  void SetBootBaudRate(int baud);
  int Port() const { return port_; }
  void SetPort(int port);
  int MaxPort() const { return maxPort_; }
  void SetMaxPort(int count);
  int AnswerTimeout() const { return answerTimeout_; }
  void SetAnswerTimeout(int ms);
  int AnswerEnumerationTimeout() const { return answerEnumerationTimeout_; }
  void SetAnswerEnumerationTimeout(int ms);
  int ConnectionTimeout() const { return connectionTimeout_; }
  void SetConnectionTimeout(int ms);
  int MaxAddress() const { return maxAddress_; }
  void SetMaxAddress(int address);
  int MinAddress() const { return minAddress_; }
  void SetMinAddress(int address);
  bool Echo() const { return echo_; }
  void SetEcho(bool on);
  bool BootEcho() const { return bootEcho_; }
  void SetBootEcho(bool on);
  int BootTime() const { return bootTime_; }
  void SetBootTime(int ms);
  TProtocolType Protocol() const { return protocol_; }
  void SetProtocol(TProtocolType protocol);
  THostType HostType() const { return hostType_; }
  void SetHostType(THostType type);
  bool AutoInsertEchoOnBoot = false;

  // Cleared to stop all bus traffic at once; set again when the program connects.
  bool BusAccessEnabled = true;

  // Loading and lifetime.
  bool LoadDll();
  bool ControllaVersioneDll();
  bool GetDllVersion(TFileVersionData* version);
  void UnloadDll();
  bool IsLoaded() const { return library_.IsOpen(); }
  TQylMSBus* FMsBusComObject() const;
  bool Online();
  // While a call is under way or events are processed during bus work, every operation that moves
  // bytes, waits during bus work or changes the current device is refused: it returns false and
  // touches nothing. A caller tells such a refusal from a failure here.
  bool Refused() const;

  // Bus operations.
  bool ConnectToBus();
  void DisconnectFromBus();
  bool GetBusConnected();
  bool FindPort();
  bool Break();
  bool EnumerateDevice(int address);
  bool ChangeEchoMode(bool on);
  bool ChangeBaudRate(int baud);

  bool GetData(const void* caller, int index, uint8_t* buffer, int length, int sub);
  bool SetData(const void* caller, int index, const uint8_t* data, int length, int sub);
  bool GetVector(const void* caller, int index, uint8_t* buffer, int length, int start, int count);
  bool SetVector(const void* caller, int index, const uint8_t* data, int length, int start,
                 int count);
  bool GetVectorElement(const void* caller, int index, uint8_t* buffer, int length, int element,
                        int sub);
  bool SetVectorElement(const void* caller, int index, const uint8_t* data, int length,
                        int element, int sub);
  bool GetMatrixElement(const void* caller, int index, uint8_t* buffer, int length, int row,
                        int column, int sub);
  bool SetMatrixElement(const void* caller, int index, const uint8_t* data, int length, int row,
                        int column, int sub);
  bool GetMatrixRow(const void* caller, int index, uint8_t* buffer, int length, int row);
  bool SetMatrixRow(const void* caller, int index, const uint8_t* data, int length, int row);
  bool ReadByAddress(const void* caller, int address, uint8_t* buffer, int length, int space);
  bool WriteByAddress(const void* caller, int address, const uint8_t* data, int length, int space);

  bool SendCommand(const void* caller, uint8_t command, uint8_t* data, int* length, int maxLength);
  bool SendNMTCommand(const void* caller, uint32_t command);
  bool ResyncCurrentDevice();
  bool DeleteCurrentDevice();
  bool StoreChanges();
  bool ReconnectMasterDevice();
  int UpgradeFirmware(const QByteArray& firmware, bool resyncAfter, TProgressCallBack callback);
  int UpgradeFirmware(const char* text, bool resyncAfter, TProgressCallBack callback);
  void RegisterCallBack(TProgressCallBack callback);
  // A wait on the program's clock that bus work needs (a device restarting), with the windows
  // painted meanwhile; false when refused (nothing waited).
  bool WaitDuringBusWork(uint32_t ms);

  uint32_t GetLastError();
  // The library's error after a failed ConnectToBus, when GetLastError no longer reaches it.
  uint32_t GetConnectError();
  int GetDeviceCount();
  int GetCurrentDeviceIndex();
  bool SetCurrentDeviceIndex(int index);
  TDeviceProperties* GetCurrentDevice();
  bool SetCurrentDevice(TDeviceProperties* device);
  bool GetBroadCastMode();
  void SetBroadCastMode(bool on);

 private:
  bool MultiSlave() const { return protocol_ == ptQylMultiSlave; }
  bool Live() const;                    // gate L
  bool GateB();                         // on the bus
  bool GateA();                         // bus access enabled and on the bus
  QString Text(int id) const;
  void ShowLoadFailure();
  static bool AllMoved(int32_t moved, int length) { return length >= 0 && moved == length; }
  // A setting for the bus object: at once, or once the call under way is done.
  void Apply(std::function<void()> push);
  // Runs a library call that may block on the worker; `Result` is what it returns.
  template <class Result, class Call>
  Result OnBus(Call call);
  // The same for calls that read into buffer / send data: the library works on a copy, which the
  // application's thread reads back once the call is done.
  int32_t ReadOnBus(uint8_t* buffer, int length, const std::function<int32_t(uint8_t*)>& call);
  int32_t WriteOnBus(const uint8_t* data, int length, const std::function<int32_t(const uint8_t*)>& call);
  int UpgradeOnBus(TProgressCallBack callback, const std::function<int(TProgressCallBackCode, void*)>& upgrade);

  // A progress callback of the caller's, called on the caller's thread while the library runs on
  // the worker.
  struct TCallBackRelay {
    qyl::connection::BusWorker* worker = nullptr;
    TProgressCallBack target;
    static bool Relay(void* relay, int32_t phase, int32_t value);
  };

  QString libraryFolder_;
  QString dllName_ = QStringLiteral("QylMsBus.dll");
  int baudRate_ = 9600;
  int bootBaudRate_ = 9600;
  int port_ = 1;
  int maxPort_ = 10;
  int answerTimeout_ = 500;
  int answerEnumerationTimeout_ = 50;
  int connectionTimeout_ = 5000;
  int maxAddress_ = 10;
  int minAddress_ = 0;
  bool echo_ = false;
  bool bootEcho_ = false;
  int bootTime_ = 500;
  TProtocolType protocol_ = ptQylMultiSlave;
  THostType hostType_ = htLocal;

  BusLibrary library_;
  TQylMSBus* bus_ = nullptr;
  std::mutex unloadLock_;
  qyl::connection::BusWorker worker_;
  bool callUnderWay_ = false;
  bool connectedBeforeCall_ = false;  // what GetBusConnected answers while a call is under way
  std::vector<std::function<void()>> deferredSettings_;
  TCallBackRelay registered_;
};
