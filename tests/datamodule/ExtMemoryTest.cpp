// The Ethernet module's external memory through command 16 against the simulator's flash, the mail
// texts in it, and the SMS module's memory with its marker.
#include <QBuffer>

#include "datamodule/TExtMemoryHandler.h"
#include "datamodule/UpdateProgressView.h"
#include "sim/SimCommands.h"
#include "tests/datamodule/SimSystemFixture.h"

namespace {

using qyl::sim::Bytes;
using qyl::sim::SimInstallation;

// The flash page size in bytes. A linear address splits into page and offset by it: 300 bytes fill
// one page and 36 bytes of the next.
constexpr int kPage = 264;

// A memory command as the module took it: operation, then place (page or offset), chip, count.
struct MemoryCommand {
  // The place is a page for operations 0 and 1 and an offset within the page for operation 3;
  // count is 0 where the command carries none.
  int operation, place, chip, count;
  bool operator==(const MemoryCommand&) const = default;
};

// Lets a failed comparison print the commands; it must stay in the namespace of MemoryCommand to
// be found.
std::ostream& operator<<(std::ostream& out, const MemoryCommand& c) {
  return out << '{' << c.operation << ',' << c.place << ',' << c.chip << ',' << c.count << '}';
}

class ExtMemoryTest : public SimSystemTest {
 protected:
  // The failing ASSERT leaves this helper but not the test, and memory then stays null. The log
  // position is taken last, so that commands sent while connecting don't show up in the first
  // Commands().
  void Connect(const Change& change = {}) {
    Start(change);
    ASSERT_TRUE(module->Connect(3));
    memory = module->ExtMemory.get();
    logged = engine->RequestLog().size();
  }

  // Memory commands the Ethernet module took since the last call.
  std::vector<MemoryCommand> Commands() {
    std::vector<MemoryCommand> commands;
    const auto log = engine->RequestLog();
    for (size_t i = logged; i < log.size(); ++i) {
      const qyl::sim::SimRequest& r = log[i];
      // Payload bytes 2 to 5 are operation, place with its low byte first, and chip; place bytes
      // 0x2C 0x01 give 44 + 256 = 300. The count in byte 6 is optional.
      if (r.device != kEthernet || r.subCode != qyl::sim::kSysExternalMemory) continue;
      const Bytes& p = r.payload;
      commands.push_back({p[2], p[3] | p[4] << 8, p[5], p.size() > 6 ? p[6] : 0});
    }
    // Moving the mark on makes each call return just the later commands. It is an index, so the
    // engine's log must not be cleared between calls.
    logged = log.size();
    return commands;
  }

  // The page here is the physical one. With one reserved page, linear page 0 is physical page 1.
  Bytes FlashPage(uint8_t chip, uint16_t page) { return engine->FlashPage(kEthernet, chip, page); }

  // Owned by the module; Connect() fills it in.
  TExtMemoryHandler* memory = nullptr;
  size_t logged = 0;
};

TEST_F(ExtMemoryTest, ThreeHundredBytesGoInPacketsWithinPagesAndTheLastOnesAtClosing) {
  Connect();
  Bytes data(300);
  // The pattern repeats after 256 bytes, not after 264, so the second page starts with 56 where
  // the first starts with 0 and swapped pages would be noticed.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
  memory->SetOpen(true);
  memory->Seek(0);
  ASSERT_TRUE(memory->Write(data.data(), 300));
  EXPECT_EQ(memory->GetPosition(), 300);
  // 300 bytes are 132 + 132 + 36. Page 1 is loaded, filled by two packets and programmed, then
  // page 2 is loaded. The last 36 bytes already count in the position but have not been sent.
  EXPECT_EQ(Commands(), (std::vector<MemoryCommand>{{0, 1, 0, 0}, {3, 0, 0, 132}, {3, 132, 0, 132}, {1, 1, 0, 0}, {0, 2, 0, 0}}));
  memory->SetOpen(false);
  // Closing sends the 36 bytes left over and programs page 2; without it they would not reach the
  // flash.
  EXPECT_EQ(Commands(), (std::vector<MemoryCommand>{{3, 0, 0, 36}, {1, 2, 0, 0}}));
  EXPECT_EQ(memory->ErrorCode(), 0);
  const Bytes first = FlashPage(0, 1), second = FlashPage(0, 2);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), data.begin()));
  EXPECT_TRUE(std::equal(data.begin() + kPage, data.end(), second.begin()));
  EXPECT_EQ(second[36], 255);
}

TEST_F(ExtMemoryTest, SeekLimitsAndTheStickyErrors) {
  Connect();
  memory->SetOpen(true);
  // 2047 + 1 reserved page = 2048, the first page after the 2048 of chip 0.
  memory->Seek(kPage * 2047);  // with one reserved page, linear page 2047 is chip 1, page 0
  uint8_t byte = 0;
  ASSERT_TRUE(memory->ReadByte(&byte));
  EXPECT_EQ(Commands().front(), (MemoryCommand{0, 0, 1, 0}));
  // Two chips of 2048 pages less the reserved one leave 4095 pages, 4095 × 264 = 1081080 bytes.
  // The capacity is the last valid address, one less, so a seek to 1081080 is the first to fail.
  EXPECT_EQ(memory->GetCapacity(), 1081079);
  memory->Seek(1081080);
  EXPECT_EQ(memory->ErrorCode(), TExtMemoryHandler::kBeyondCapacity);
  EXPECT_FALSE(memory->ReadByte(&byte));  // every call fails until opened again
  memory->SetOpen(false);
  EXPECT_EQ(memory->ErrorCode(), TExtMemoryHandler::kBeyondCapacity);  // closing keeps it
  EXPECT_TRUE(Commands().empty());

  // Opening clears the earlier error; without this pair kBeyondCapacity would still stand and hide
  // the code of the write on closed memory.
  memory->SetOpen(true);
  memory->SetOpen(false);
  EXPECT_FALSE(memory->WriteByte(1));
  EXPECT_EQ(memory->ErrorCode(), TExtMemoryHandler::kWriteWhileClosed);
  memory->SetOpen(true);
  memory->SetOpen(false);
  EXPECT_FALSE(memory->ReadByte(&byte));
  EXPECT_EQ(memory->ErrorCode(), TExtMemoryHandler::kReadWhileClosed);
  EXPECT_TRUE(Commands().empty());
}

TEST_F(ExtMemoryTest, AdvancingPastTheLastPageWrapsWithAnError) {
  Connect();
  // Two pages on one chip, the first of them reserved, leave a single usable page. Filling it
  // exactly is enough for the error, because the position then has to move on to a page that does
  // not exist.
  memory->PagesPerChip = 2;
  memory->ChipNumber = 1;
  memory->SetOpen(true);
  memory->Seek(0);
  const Bytes data(kPage, 0x5A);
  EXPECT_FALSE(memory->Write(data.data(), kPage));
  EXPECT_EQ(memory->ErrorCode(), TExtMemoryHandler::kBeyondCapacity);
  EXPECT_EQ(memory->GetPosition(), 0);  // chip 0, page ReservedPages
  EXPECT_EQ(FlashPage(0, 1), data);     // the page was programmed before the position moved on
}

TEST_F(ExtMemoryTest, AFailedCommandIsTheFirstErrorAndStays) {
  Connect();
  memory->SetOpen(true);
  memory->Seek(0);
  // Armed after connecting and opening, so that the failure meets the read and not the connection.
  engine->ChangeFaults(kEthernet, [](qyl::sim::SimFaults& f) { f.codeAnswers = 1; });
  uint8_t byte = 0;
  EXPECT_FALSE(memory->ReadByte(&byte));
  EXPECT_EQ(memory->ErrorCode(), TExtMemoryHandler::kCommandFailed);  // the first error stays
  memory->SetOpen(false);
}

TEST_F(ExtMemoryTest, AReadThenCloseWritesNothingAndAWriteLandsWhereTheReadStopped) {
  Connect();
  memory->SetOpen(true);
  memory->Seek(10);
  uint8_t bytes[5];
  ASSERT_TRUE(memory->Read(bytes, 5));
  EXPECT_EQ(memory->GetPosition(), 15);
  memory->SetOpen(false);
  // Operations 3 and 1 would mean that a mere read had changed the page buffer or programmed the
  // flash.
  for (const MemoryCommand& c : Commands()) EXPECT_TRUE(c.operation == 0 || c.operation == 2) << c;

  memory->SetOpen(true);
  memory->Seek(10);
  ASSERT_TRUE(memory->Read(bytes, 5));
  ASSERT_TRUE(memory->WriteByte(0x42));
  memory->SetOpen(false);
  const std::vector<MemoryCommand> commands = Commands();
  // Keeps the index size() - 2 below from wrapping round when too few commands were sent.
  ASSERT_GE(commands.size(), 2u);
  // Seek to 10 plus 5 bytes read puts the write at offset 15. The commands before these two belong
  // to the reading and are not compared.
  EXPECT_EQ(commands[commands.size() - 2], (MemoryCommand{3, 15, 0, 1}));
  EXPECT_EQ(commands.back(), (MemoryCommand{1, 1, 0, 0}));
  EXPECT_EQ(FlashPage(0, 1)[15], 0x42);
  EXPECT_EQ(FlashPage(0, 1)[16], 255);
}

// ---- mail texts ----

QByteArray StoredEntry(const Bytes& page, size_t offset = 0) {
  QByteArray text;
  // An entry ends at its first zero or at the end of the page. The offset serves entries that
  // share a page, such as the one at 132.
  for (size_t i = offset; i < page.size() && page[i] != 0; ++i) text += static_cast<char>(page[i]);
  return text;
}

TEST_F(ExtMemoryTest, SubjectsArePlainOrEncodedWordsAndReadBack) {
  Connect();
  module->WriteMailText(2, QStringLiteral("Alarm"));
  Bytes page = FlashPage(0, 3);  // linear 2 × 264 is physical page 3
  EXPECT_EQ(StoredEntry(page), "Alarm");
  EXPECT_EQ(page[5], 0);
  EXPECT_EQ(module->ReadMailText(2), QStringLiteral("Alarm"));

  const QString subject = QStringLiteral("Allarme \u00e8 acceso");
  module->WriteMailText(3, subject);
  // Text outside ASCII is stored as a MIME encoded word, the Base64 of its UTF-8 bytes, while
  // plain ASCII such as "Alarm" stays as it is.
  EXPECT_EQ(StoredEntry(FlashPage(0, 4)), "=?UTF-8?B?" + subject.toUtf8().toBase64() + "?=");
  EXPECT_EQ(module->ReadMailText(3), subject);
  EXPECT_EQ(module->MailTexts[3], subject);
}

TEST_F(ExtMemoryTest, RecipientsTakeOneEntryALineAndEmptyTheRest) {
  Connect();
  module->WriteMailText(1, QStringLiteral("a@example.com\nb@example.com\r\nc@example.com"));
  EXPECT_EQ(StoredEntry(FlashPage(0, 13)), "a@example.com");
  EXPECT_EQ(StoredEntry(FlashPage(0, 15)), "c@example.com");
  // Entries take a page each from page 13 on, so the fourth is on page 16 and the twentieth on 13
  // + 19 = 32. Unused ones start with a zero and read as absent.
  EXPECT_EQ(FlashPage(0, 16)[0], 0);
  EXPECT_EQ(FlashPage(0, 32)[0], 0);  // the twentieth entry
  // Both kinds of line end are accepted, but reading gives CR LF after every entry, the last one
  // included.
  EXPECT_EQ(module->ReadMailText(1), QStringLiteral("a@example.com\r\nb@example.com\r\nc@example.com\r\n"));
}

TEST_F(ExtMemoryTest, ALongUserNameIsCutUntilItsBase64Fits) {
  Connect();
  const QString name(120, QLatin1Char('u'));
  module->WriteMailText(6, name);
  const QByteArray stored = StoredEntry(FlashPage(0, 2));  // linear 264 is physical page 2
  // 131 characters and the closing zero fill the 132 bytes before the next field. Base64 turns 3
  // characters into 4, so 96 give 128, which fits, and 97 already give 132.
  EXPECT_LE(stored.size(), 131);
  EXPECT_EQ(stored, QString(96, QLatin1Char('u')).toUtf8().toBase64());  // 98 characters give 132
  EXPECT_EQ(module->ReadMailText(6), QString(96, QLatin1Char('u')));
  module->WriteMailText(7, QStringLiteral("s3cret"));
  EXPECT_EQ(StoredEntry(FlashPage(0, 2), 132), QByteArray("s3cret").toBase64());
  EXPECT_EQ(module->ReadMailText(7), QStringLiteral("s3cret"));
}

TEST_F(ExtMemoryTest, ErasedMemoryReadsEmptyAndThePeriodicSubjectNeedsItsItem) {
  Connect([](SimInstallation& i) {
    auto& items = Device(i, kEthernet).items;
    std::erase_if(items, [](const qyl::sim::SimItem& item) { return item.serialCode == 11; });
  });
  // Erased flash holds 255 and not zero, so the empty text has to be recognised without a
  // terminator.
  for (int field = 0; field < 9; ++field) EXPECT_TRUE(module->MailTexts[field].isEmpty()) << field;
  EXPECT_TRUE(module->ReadMailText(0).isEmpty());
  EXPECT_EQ(module->GetMailFieldLayout(8).size, 0);
  // Drops the commands of the reads above, so that the check below sees those of the write alone.
  Commands();
  module->WriteMailText(8, QStringLiteral("Daily"));
  EXPECT_TRUE(Commands().empty());
  EXPECT_TRUE(module->ReadMailText(8).isEmpty());
}

// ---- images ----

TEST_F(ExtMemoryTest, AWebImageIsWrittenWithTheRefreshStoppedAndItsProgressPerByte) {
  Connect();
  module->SetRefreshMode(2);
  QByteArray image(300, '\x33');
  QBuffer stream(&image);
  stream.open(QIODevice::ReadOnly);
  host.fileSystemPercents.clear();
  // Meanwhile the refresh is stopped and connecting, disconnecting and another image are refused.
  host.duringProgress = [this, &stream] {
    EXPECT_EQ(module->RefreshMode, 0);
    EXPECT_FALSE(module->Connect(3));
    // Disconnect() returns nothing, so its refusal shows in the connection still standing.
    module->Disconnect();
    EXPECT_TRUE(module->IsConnected());
    // Accepted, this nested call would run into the same callback again and take bytes from the
    // stream the outer call is reading.
    EXPECT_NE(module->WriteExtMemoryImage(&stream, nullptr, 16), 0);
  };
  EXPECT_EQ(module->WriteExtMemoryImage(&stream, nullptr, 16), 0);
  // The callback expects every call to be refused and refers to the local stream, so it is removed
  // before the module is used further.
  host.duringProgress = nullptr;
  ASSERT_EQ(host.fileSystemPercents.size(), 300u);
  // One report per byte: index 149 is byte 150 of 300, hence 50 percent.
  EXPECT_EQ(host.fileSystemPercents[149], 50);
  EXPECT_EQ(host.fileSystemPercents.back(), 100);
  EXPECT_EQ(module->RefreshMode, 2);
  EXPECT_EQ(FlashPage(0, 16), Bytes(kPage, 0x33));
  EXPECT_EQ(FlashPage(0, 17)[35], 0x33);
  EXPECT_EQ(FlashPage(0, 17)[36], 255);
  EXPECT_EQ(module->WriteExtMemoryImage(nullptr, nullptr, 16), 4);

  module->ClearExtMemoryPages(16, 17);
  // The end page is exclusive: 16 is cleared to zeros, not to the erased 255, and 17 keeps its
  // image.
  EXPECT_EQ(FlashPage(0, 16), Bytes(kPage, 0));
  EXPECT_EQ(FlashPage(0, 17)[0], 0x33);
}

// ---- SMS memory ----

class RecordingUpdateForm final : public TUpdateProgressView {
 public:
  bool AddUpdateProgress(int, int) override { return true; }
  bool SetUpdatePercent(int percent) override {
    percents.push_back(percent);
    return true;
  }
  std::vector<int> percents;
};

std::vector<qyl::sim::SimRequest> MemoryWrites(const std::vector<qyl::sim::SimRequest>& log) {
  std::vector<qyl::sim::SimRequest> writes;
  for (const auto& r : log)
    if (r.device == kSms && r.command == qyl::wire::kCmdWriteMemory) writes.push_back(r);
  return writes;
}

TEST_F(ExtMemoryTest, AnSmsImageGoesInBlocksOfSixtyFourMarkedInvalid) {
  Connect();
  QByteArray image(100, '\x11');
  QBuffer stream(&image);
  stream.open(QIODevice::ReadOnly);
  RecordingUpdateForm form;
  EXPECT_EQ(module->WriteSmsMemoryImage(&stream, &form), 0);
  // The first block covers 64 of 100 bytes. The second carries the remaining 36 and 28 zeros, and
  // the report stops at 100 instead of 128.
  EXPECT_EQ(form.percents, (std::vector<int>{64, 100}));
  // This local hides the fixture's member of the same name, the Ethernet module's handler.
  const Bytes memory = engine->Memory(kSms, 192);
  // The marker replaces the image's own first two bytes, so the memory counts as invalid until the
  // marker is set by a separate call.
  EXPECT_EQ(memory[0], 0xAB);
  EXPECT_EQ(memory[1], 0xBA);
  EXPECT_EQ(memory[99], 0x11);
  EXPECT_EQ(memory[100], 0);  // the rest of the last block
  EXPECT_EQ(memory[127], 0);
  EXPECT_EQ(memory[128], 255);
  EXPECT_FALSE(module->IsSmsMemoryValid());
  EXPECT_TRUE(module->WriteSmsMemoryMarker(true));
  EXPECT_TRUE(module->IsSmsMemoryValid());
  EXPECT_EQ(module->WriteSmsMemoryImage(nullptr, &form), 4);

  engine->ChangeFaults(kSms, [](qyl::sim::SimFaults& f) { f.codeAnswers = 1, f.answerCode = 34; });
  EXPECT_EQ(module->WriteSmsMemoryImage(&stream, &form), 6);
}

TEST_F(ExtMemoryTest, ConnectingReplacesOnlyAMarkerItCouldRead) {
  // A readable marker with a wrong first byte: connecting has to replace it, which the validity
  // check below shows.
  Start([](SimInstallation& i) { Device(i, kSms).memorySpaces[192][0] = 0x12; });
  ASSERT_TRUE(module->Connect(3));
  EXPECT_TRUE(module->IsSmsMemoryValid());

  // A module whose memory space cannot be read: the marker is not written.
  Start([](SimInstallation& i) { Device(i, kSms).memorySpaces.clear(); });
  ASSERT_TRUE(module->Connect(3));
  EXPECT_TRUE(MemoryWrites(engine->RequestLog()).empty());
}

}  // namespace
