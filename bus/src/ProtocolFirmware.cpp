// Firmware upgrade through the device's boot loader, and the boot mode of the line.
#include "bus/src/QylMSBusProtocol.h"

using namespace qyl::wire;
using qyl::bus::TFirmwareRecord;
using qyl::bus::TFirmwareSource;
using qyl::bus::TFirmwareTextCheck;

namespace {

constexpr uint32_t kAfterBreakMs = 1000;

}  // namespace

bool TQylMSBusProtocol::SetBootMode(bool on) {
  if (on == BootMode) return true;
  if (!on) {
    TransferActive = false;
  } else {
    if (!Current) {
      SetErrorCode(beNoCurrentDevice);
      return false;
    }
    // The device is brought to the boot echo setting before the line switches to it.
    const uint32_t echoMode = Current->EchoMode;
    bool echoChanged = true;
    if (echoMode == emNoEcho && BootEcho) {
      echoChanged = ChangeEchoMode(true);
    } else if (echoMode == emEchoes && !BootEcho) {
      echoChanged = ChangeEchoMode(false);
    } else if (echoMode == emNotReported && BootEcho != Echo) {
      echoChanged = ChangeEchoMode(BootEcho);
    }
    if (!echoChanged) return false;
  }
  BootMode = on;
  if (BootBaudRate == BaudRate) return true;
  return on ? ChangeBaudRate(BootBaudRate) : SetBaudRate(BaudRate);
}

int32_t TQylMSBusProtocol::UpgradeFirmware(const char* textOrFileName, bool resyncAfter, TProgressCallBackCode code,
                                           void* object) {
  TFirmwareSource source;
  const bool opened = source.Open(textOrFileName);
  return RunUpgrade(source, opened, resyncAfter, {code, object});
}

int32_t TQylMSBusProtocol::UpgradeFirmwareFromStream(const uint8_t* data, uint32_t length, bool resyncAfter,
                                                     TProgressCallBackCode code, void* object) {
  if (!data) return urSourceNotOpened;
  TFirmwareSource source;
  source.OpenCopy(data, length);  // a stream is always the text itself, never a file name
  return RunUpgrade(source, true, resyncAfter, {code, object});
}

int32_t TQylMSBusProtocol::RunUpgrade(TFirmwareSource& source, bool opened, bool resyncAfter, TCallBack callBack) {
  if (!callBack.IsPresent()) callBack = CallBack;
  ClearLastError();
  if (!RequireCurrentDevice(false)) return urNoCurrentDevice;
  if (!opened) return urSourceNotOpened;
  // The whole text is checked before the device hears anything of it.
  if (source.Check() != TFirmwareTextCheck::Valid) return urBadMarker;
  if (!ReadDeviceInfo()) return urDeviceInfoFailed;
  if (Current->Model != 0) {  // the application runs: restart the device into its boot loader
    if (!SendSystemCommand(kSysEnterBoot, {kEnterBootGuard})) return urEnterBootFailed;
    Clock->SleepMs(BootTime);
    if (!ResyncCurrentDevice()) return urBootResyncFailed;
  }
  const int32_t transferred = TransferFirmware(source, callBack);
  if (transferred != urOk) return transferred;
  if (!SetBootMode(false)) return urBootModeOffFailed;
  if (resyncAfter && Current->Address != 0) {
    Clock->SleepMs(BootTime);
    if (!ResyncCurrentDevice()) return urFinalResyncFailed;
  }
  return urOk;
}

int32_t TQylMSBusProtocol::LeaveBootModeWith(int32_t result) {
  TransferActive = false;
  SetBootMode(false);
  return result;
}

// Sends every record in attempts of the whole text; a failed record costs a line break, a pause
// and a check that the device is still there before the text starts again. The device stays in
// its boot loader meanwhile, so it is asked in boot mode, at the boot speed it listens at.
int32_t TQylMSBusProtocol::TransferFirmware(TFirmwareSource& source, const TCallBack& callBack) {
  for (uint32_t attempt = 1;; ++attempt) {
    if (!SetBootMode(true)) return urBootModeOnFailed;
    if (attempt > 1 && AutoInsertEchoOnBoot) ChangeEchoMode(true);
    source.Rewind();
    if (!SendSystemCommand(kSysBootBegin, {})) return LeaveBootModeWith(urBeginFailed);
    int32_t accepted = 0;
    TransferActive = true;
    if (callBack.IsPresent() && !callBack.Code(callBack.Object, 0, 0)) return LeaveBootModeWith(urAborted);
    TFirmwareRecord record;
    bool recordFailed = false;
    while (!recordFailed && source.NextRecord(record)) {
      if (callBack.IsPresent() && !callBack.Code(callBack.Object, 1, record.LineLength)) {
        return LeaveBootModeWith(urAborted);
      }
      recordFailed = !SendSystemCommand(record.SubCode, record.Bytes);
      if (!recordFailed) ++accepted;
    }
    if (!recordFailed) {
      TransferActive = false;
      if (!SendSystemCommand(kSysBootEnd, {})) return LeaveBootModeWith(urEndFailed);
      return urOk;
    }
    const int32_t failure = urRecordFailed + accepted;
    if (attempt >= Retries) return LeaveBootModeWith(failure);
    Break();
    Clock->SleepMs(kAfterBreakMs);
    TransferActive = false;  // the check may retry and recover
    if (!CheckCurrentDevice()) return LeaveBootModeWith(failure);
  }
}
