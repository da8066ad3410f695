// Small services of the Ethernet and SMS modules: checking an e-mail address, the PC's DNS server
// and network state, a device's bus echo, the SMS module's status command and a test SMS.
#include <algorithm>
#include <array>

#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "datamodule/TNauriDataModule.h"
#include "bus/QylBusWire.h"
#include "network/NetworkState.h"

namespace {

constexpr uint8_t kSmsStatusCommand = 136;
constexpr uint8_t kTestSmsCommand = 137;
constexpr int kTestSmsLength = 186;
constexpr int kTestSmsRoom = 200;
constexpr int kNumberField = 1;    // number, ",145", CR and a 0 byte in bytes 1..25
constexpr int kTextField = 26;     // text, Ctrl-Z and a 0 byte in bytes 26..185
constexpr int kMaxNumberLength = 19;
constexpr int kMaxTextLength = 158;
constexpr char kCtrlZ = 26;
constexpr char kEscape = 27;
constexpr int kMinDomainLength = 4;

bool IsAddressCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_';
}

// Digits after an optional "+", at most what the number field holds.
bool IsTelephoneNumber(const QByteArray& number) {
  const QByteArray digits = number.startsWith('+') ? number.mid(1) : number;
  return !digits.isEmpty() && number.size() <= kMaxNumberLength &&
         std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool TNauriDataModule::IsValidEmailAddress(const QByteArray& address) {
  const qsizetype at = address.indexOf('@');
  if (address.isEmpty() || at < 0) return false;
  const QByteArray local = address.left(at);
  const QByteArray domain = address.mid(at + 1);
  if (local.isEmpty() || domain.size() < kMinDomainLength) return false;
  const qsizetype dot = domain.lastIndexOf('.');
  if (dot < 0 || dot == domain.size() - 1) return false;
  return std::all_of(local.begin(), local.end(), IsAddressCharacter) &&
         std::all_of(domain.begin(), domain.end(), IsAddressCharacter);
}

bool TNauriDataModule::GetDnsServerAddress(QByteArray& address) {
  const std::optional<QString> server = qyl::CurrentNetworkState().DnsServerAddress();
  if (!server) return false;
  address = server->toLatin1();
  return true;
}

bool TNauriDataModule::IsInternetConnected() { return qyl::CurrentNetworkState().IsOnLine(); }

void TNauriDataModule::SetDeviceEchoOff(TMsDevice* device) { SetDeviceEcho(device, false); }

void TNauriDataModule::SetDeviceEchoOn(TMsDevice* device) { SetDeviceEcho(device, true); }

// Only a device whose echo is under the program's control; its record follows a command that
// went through.
void TNauriDataModule::SetDeviceEcho(TMsDevice* device, bool on) {
  if (device->GetDeviceCount() == 0) return;
  TDeviceProperties* record = device->GetDeviceInstance(device->SelectedDevice);
  if (!record || record->EchoMode == emNotReported) return;
  uint8_t data[1] = {static_cast<uint8_t>(on ? 0 : 1)};
  int length = 1;
  if (device->SendCommand(qyl::wire::kSysEchoMode, data, length, 1)) record->EchoMode = on ? emEchoes : emNoEcho;
}

bool TNauriDataModule::SendSmsStatusCommand(uint8_t value, uint8_t code) {
  if (!HasSmsModule()) return false;
  uint8_t data[2] = {code, value};
  int length = 2;
  return ModuloSMS->SendCommand(kSmsStatusCommand, data, length, 2);
}

// A number the module would cut or misread is refused before anything is sent; bytes that end
// or cancel the module's send early are taken out of the text.
int TNauriDataModule::SendTestSms(const QByteArray& text, const QByteArray& number) {
  TestSmsAccepted = false;
  if (!HasSmsModule()) return 2;
  if (SmsStatusFailed) return 3;
  if (!IsTelephoneNumber(number)) return 5;
  QByteArray message = text;
  message.removeIf([](char c) { return c == 0 || c == kCtrlZ || c == kEscape; });
  message.truncate(kMaxTextLength);

  std::array<uint8_t, kTestSmsRoom> request{};
  const QByteArray numberField = number + ",145\r";
  std::copy(numberField.begin(), numberField.end(), request.begin() + kNumberField);
  const QByteArray textField = message + kCtrlZ;
  std::copy(textField.begin(), textField.end(), request.begin() + kTextField);
  int length = kTestSmsLength;
  if (!ModuloSMS->SendCommand(kTestSmsCommand, request.data(), length, kTestSmsRoom)) return 4;
  TestSmsAccepted = true;
  return 0;
}
