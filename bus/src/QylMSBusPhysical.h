// The serial-port layer of the bus object: port settings, opening and closing, reads and writes
// with echo checking, the line break, the port search and the sticky error code.
#pragma once

#include <functional>
#include <string>

#include "bus/src/BusClock.h"
#include "bus/QylMsBus.h"
#include "bus/src/SerialLine.h"

class TQylMSBusPhysical : public TQylMSBus {
 public:
  TQylMSBusPhysical() = default;
  TQylMSBusPhysical(const TQylMSBusPhysical&) = delete;
  TQylMSBusPhysical& operator=(const TQylMSBusPhysical&) = delete;
  // Appends its slots after the 86 of the interface, which it leaves untouched.
  virtual ~TQylMSBusPhysical() = default;

  // Every sleep and the tick counter of this object go through the clock (tests inject one);
  // reads wait on the serial line in real time.
  void SetClock(qyl::bus::TBusClock& clock) { Clock = &clock; }
  // Reads and writes go through the line, the serial port unless one is set here (tests and fuzz
  // targets set a line in memory). A line set here counts as the open port while it is set.
  void SetLine(qyl::bus::TByteLine& line) { Line = &line; }

  bool IsPortOpen() override;
  bool SetPort(uint32_t number) override;
  uint32_t GetPort() override;
  bool SetPortName(const char* name) override;
  bool GetPortName(char* buffer, int32_t size) override;
  bool SetMaxPort(uint32_t count) override;
  uint32_t GetMaxPort() override;
  bool SetBaudRate(uint32_t baud) override;
  uint32_t GetBaudRate() override;
  bool SetBootBaudRate(uint32_t baud) override;
  uint32_t GetBootBaudRate() override;
  bool SetAnswerTimeout(int32_t ms) override;
  int32_t GetAnswerTimeout() override;
  bool SetCharTimeout(uint32_t ms) override;
  uint32_t GetCharTimeout() override;
  void SetEcho(bool on) override;
  uint32_t GetEcho() override;
  uint32_t GetLastError() override;
  void ClearLastError() override;
  bool Break() override;
  bool OpenPort() override;
  void ClosePort() override;
  bool FindPort() override;
  void SetBootEcho(bool on) override;
  uint32_t GetBootEcho() override;
  void SetEnumerationTimeout(uint32_t ms) override;
  uint32_t GetEnumerationTimeout() override;

 protected:
  static bool IsSpeedInRange(uint32_t baud) { return baud >= 110 && baud <= 131000; }

  // What the layer keeps of the port's properties.
  struct TPortProperties {
    uint32_t MaxBaud = 0;  // speeds at or above it are refused once the port is open
  };

  bool WriteBytes(const uint8_t* data, int32_t n, bool echoCheck);
  bool ReadBytes(uint8_t* buffer, int32_t& n, int32_t overrideMs);
  // Discards what came in and was not read. Bytes written earlier still go out: a guest's last
  // answer or a broadcast may still be on its way when the next request begins.
  void PurgeInput();
  void SetErrorCode(TMsBusErrorCode code);

  // Tries, in number order, every port from 1 to MaxPort whose device opens, until tryPort
  // succeeds on one; a search that fails puts Port and PortName back.
  bool SearchPorts(const std::function<bool()>& tryPort);

  bool EchoInForce() const { return BootMode ? BootEcho : Echo; }
  uint32_t SpeedInForce() const { return BootMode ? BootBaudRate : BaudRate; }

  qyl::bus::TBusClock* Clock = &qyl::bus::DefaultBusClock();
  qyl::bus::TSerialLine PortHandle;
  qyl::bus::TByteLine* Line = &PortHandle;
  uint32_t Port = 1;
  uint32_t MaxPort = 10;
  uint32_t BaudRate = 9600;
  uint32_t BootBaudRate = 9600;
  int32_t AnswerTimeout = 500;
  uint32_t EnumerationTimeout = 50;
  uint32_t CharTimeout = 100;
  std::string PortName;
  bool BootMode = false;
  bool Echo = false;
  bool BootEcho = false;
  TMsBusErrorCode LastError = beNone;
  TPortProperties PortProperties;

 private:
  // Applies a speed to the open port when it is the one in force; false when refused.
  bool ApplySpeed(uint32_t baud);
  // Opens the device of port number n only to see that it exists and is free.
  static bool ProbePortNumber(uint32_t number);
};
