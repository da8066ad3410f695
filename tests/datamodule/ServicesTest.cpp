// The module services of the Ethernet and SMS pages: the e-mail address check, the PC's DNS server
// and on-line state, a device's bus echo, and the test SMS, against the simulated installation.
#include <QFile>
#include <QTemporaryDir>

#include "data/TMsDevice.h"
#include "network/NetworkState.h"
#include "tests/datamodule/LiveSystemFixture.h"

namespace {

// The domain needs at least four characters, so "b.co" passes and "b.c" does not. It also needs a
// dot that is not its last character, and a second @, a space or an exclamation mark is refused.
TEST(EmailAddress, SyntaxOfOneAddress) {
  const struct {
    const char* address;
    bool valid;
  } cases[] = {
      {"a@b.co", true},        {"first.last-2_x@mail.example.org", true},
      {"a@b.c", false},        // a domain of three characters
      {"a@bc.", false},        {"a@bcde", false}, {"@bc.de", false}, {"", false}, {"abc.de", false},
      {"a!b@bc.de", false},    {"ab@bc.de!", false}, {"a@b@c.de", false}, {"a b@bc.de", false},
  };
  for (const auto& c : cases) EXPECT_EQ(TNauriDataModule::IsValidEmailAddress(c.address), c.valid) << c.address;
}

TEST(NetworkServices, TheModuleAsksThePlatformLayer) {
  QTemporaryDir folder;
  // Returns the path of the file written. The QFile closes as the lambda returns, so the contents
  // are on disk before the network state reads them.
  const auto write = [&](const char* name, const QByteArray& contents) {
    QFile file(folder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
    return file.fileName();
  };
  // The first file names a loopback resolver, so the server expected below comes from the second.
  // The route has destination 00000000, the default route, which is what counts as being on line.
  qyl::FileNetworkState state(write("resolv.conf", "nameserver 127.0.0.53\n"), write("up.conf", "nameserver 9.9.9.9\n"),
                              write("route", "Iface\tDestination\tGateway\tFlags\neth0\t00000000\t01010101\t0003\n"));
  qyl::SetNetworkState(&state);
  QByteArray server = "unchanged";
  EXPECT_TRUE(TNauriDataModule::GetDnsServerAddress(server));
  EXPECT_EQ(server, "9.9.9.9");
  EXPECT_TRUE(TNauriDataModule::IsInternetConnected());
  // No file of this name was created in the folder, so all three sources are missing.
  qyl::FileNetworkState none(folder.filePath("x"), folder.filePath("x"), folder.filePath("x"));
  qyl::SetNetworkState(&none);
  EXPECT_FALSE(TNauriDataModule::GetDnsServerAddress(server));
  EXPECT_EQ(server, "9.9.9.9");  // left as it was
  EXPECT_FALSE(TNauriDataModule::IsInternetConnected());
  // Both states are locals of this test, so the global pointer is cleared before they go out of
  // scope. The checks above are not fatal, so this line is reached even when one fails.
  qyl::SetNetworkState(nullptr);
}

using ServicesTest = LiveSystemTest;

TEST_F(ServicesTest, EchoOffAndOnAgainOnADeviceUnderProgramControl) {
  Connect();
  // Selection goes by bus address, while the record is then fetched by the index left in
  // SelectedDevice; a failed selection must therefore stop the test.
  ASSERT_TRUE(module->Ciabatta->SelectIfValidAddress(kPowerUnit2));
  TDeviceProperties* record = module->Ciabatta->GetDeviceInstance(module->Ciabatta->SelectedDevice);
  record->EchoMode = emEchoes;
  engine->ClearRequestLog();
  module->SetDeviceEchoOff(module->Ciabatta);
  EXPECT_EQ(record->EchoMode, emNoEcho);
  module->SetDeviceEchoOn(module->Ciabatta);
  EXPECT_EQ(record->EchoMode, emEchoes);
  std::vector<Bytes> sent;
  // Keeps the echo requests to this device and drops the first two payload bytes, leaving the
  // argument: 1 turns the echo off, 0 turns it on again.
  for (const SimRequest& r : engine->RequestLog())
    if (r.device == kPowerUnit2 && r.subCode == 11) sent.push_back(Bytes(r.payload.begin() + 2, r.payload.end()));
  EXPECT_EQ(sent, (std::vector<Bytes>{{1}, {0}}));

  ASSERT_TRUE(module->Ciabatta->SelectIfValidAddress(kPowerUnit1));
  // A device that has not reported an echo mode must get no request at all.
  module->Ciabatta->GetDeviceInstance(module->Ciabatta->SelectedDevice)->EchoMode = emNotReported;
  engine->ClearRequestLog();
  module->SetDeviceEchoOff(module->Ciabatta);
  EXPECT_TRUE(engine->RequestLog().empty());
}

TEST_F(ServicesTest, ATestSmsGoesAsOneRequestOfFixedFields) {
  Connect();
  engine->ClearRequestLog();
  // Characters 26, 27 and 0 must be dropped from the text: 26 is the end mark, so one inside would
  // end the message early. The zero is built with a length because a "\0" literal would append
  // nothing.
  EXPECT_EQ(module->SendTestSms(QByteArray("Tank ok") + char(26) + char(27) + QByteArray(1, '\0') + "!", "+39123"), 0);
  EXPECT_TRUE(module->TestSmsAccepted);
  const Log log = engine->RequestLog();
  ASSERT_EQ(Commands(log, kSms, 137), 1);
  const auto request = std::find_if(log.begin(), log.end(), [](const SimRequest& r) { return r.subCode == 137; });
  // Layout of the 186 bytes: the number with its suffix from byte 1, the text with its end mark
  // from byte 26, and zeros elsewhere.
  Bytes expected(186, 0);
  const std::string number = "+39123,145\r";
  const std::string text = "Tank ok!\x1A";
  std::copy(number.begin(), number.end(), expected.begin() + 1);
  std::copy(text.begin(), text.end(), expected.begin() + 26);
  EXPECT_EQ(Bytes(request->payload.begin() + 2, request->payload.end()), expected);

  // A long text is cut to its field with the end mark.
  engine->ClearRequestLog();
  EXPECT_EQ(module->SendTestSms(QByteArray(300, 'x'), "123"), 0);
  const Log cut = engine->RequestLog();
  const auto longer = std::find_if(cut.begin(), cut.end(), [](const SimRequest& r) { return r.subCode == 137; });
  ASSERT_NE(longer, cut.end());
  // The text field runs from byte 26 to 185. Of the 300 characters 158 remain, at offsets 0 to
  // 157, then the end mark at 158 and a closing zero.
  EXPECT_EQ(longer->payload[2 + 26 + 157], 'x');
  EXPECT_EQ(longer->payload[2 + 26 + 158], 26);
  EXPECT_EQ(longer->payload[2 + 185], 0);
}

TEST_F(ServicesTest, ATestSmsThatCannotGoSendsNothing) {
  Connect();
  const struct {
    const char* number;
    bool statusFailed;
    // Result 5 refuses the number, which needs at least one digit and may hold no space or comma;
    // result 3 reports the failed SMS status although the number is valid.
    int result;
  } cases[] = {
      {"12345678901234567890", false, 5},  // 20 digits: one too many
      {"", false, 5},
      {"+", false, 5},
      {"12 34", false, 5},
      {"+3912,1", false, 5},
      {"+39123", true, 3},
  };
  for (const auto& c : cases) {
    engine->ClearRequestLog();
    // Set beforehand so that the check below proves the call itself clears it, rather than finding
    // it false from the start.
    module->TestSmsAccepted = true;
    module->SmsStatusFailed = c.statusFailed;
    EXPECT_EQ(module->SendTestSms("text", c.number), c.result) << c.number;
    EXPECT_FALSE(module->TestSmsAccepted);
    EXPECT_TRUE(engine->RequestLog().empty()) << c.number;
  }
}

}  // namespace
