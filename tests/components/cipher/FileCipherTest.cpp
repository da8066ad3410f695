/*
 * Runs the stream and file functions of the cipher against containers built by the reference code,
 * so encryption and decryption are each checked without relying on the other. Small in-memory
 * devices feed and collect the bytes, and a fixed key block makes the encrypted output predictable
 * to the byte. Further tests cover stream positions, truncated input, unusable devices and failing
 * reads, writes and key sources, each with the result code it must give. The last group saves to a
 * path in a temporary directory and checks what is left there after success and failure.
 */
#include "cipher/FileCipher.h"
#include "tests/components/cipher/GoldenContainers.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cstring>

using namespace qyl::cipher;

namespace {

// Body sizes on both sides of a 255-byte piece and of this library's 64 KiB read chunk: the body
// is one keystream, so where a piece or chunk ends must not show in the bytes.
constexpr qsizetype kBodySizes[] = {0, 1, 255, 256, 65536, 3 * 65536 + 5};

// Serves its bytes, then fails every read.
class TFailingSource final : public QIODevice {
 public:
  // Unbuffered keeps QIODevice from reading ahead into a buffer of its own, so reads go straight
  // to readData.
  explicit TFailingSource(QByteArray bytes) : FBytes(std::move(bytes)) {
    open(ReadOnly | Unbuffered);
  }
  // Sequential means no seeking and no length known in advance, so a reader meets the failure only
  // by reading on.
  bool isSequential() const override { return true; }

 protected:
  // A request larger than the remainder gets the remainder; the call after that gets -1, which is
  // an error to QIODevice and not a normal end of data.
  qint64 readData(char* data, qint64 size) override {
    if (FBytes.isEmpty()) return -1;
    const qint64 count = std::min<qint64>(size, FBytes.size());
    std::memcpy(data, FBytes.constData(), count);
    FBytes.remove(0, count);
    return count;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  QByteArray FBytes;
};

// QBuffer keeps a pointer to the array, not a copy, so Bytes must be declared before Device and
// live as long as it. The buffer is opened only after Bytes holds its contents.
struct TReader {
  QByteArray Bytes;
  QBuffer Device{&Bytes};
  explicit TReader(QByteArray bytes) : Bytes(std::move(bytes)) { Device.open(QIODevice::ReadOnly); }
};

struct TWriter {
  QByteArray Bytes;
  QBuffer Device{&Bytes};
  TWriter() { Device.open(QIODevice::WriteOnly); }
};

// If the temporary file cannot be opened, result keeps the value the caller gave it, so callers
// start it with something other than fcOk.
QByteArray Encrypt(const QByteArray& plain, TFileCipherResult& result) {
  TReader source(plain);
  QTemporaryFile destination;
  if (!destination.open()) return {};
  Golden::TFixedKeyBlockSource keys(Golden::KeyBlock());
  result = EncryptFileStream(&source.Device, &destination, keys);
  // Writing left the position at the end, where readAll would find nothing.
  destination.seek(0);
  return destination.readAll();
}

// A file that cannot be opened reads as empty. That cannot pass for a saved container, which has
// at least its 166 header bytes.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(EncryptFileStream, WritesSignatureKeyBlockAndTheBodyUnderOneKeyStream) {
  for (const qsizetype size : kBodySizes) {
    const QByteArray plain = Golden::Body(size);
    TFileCipherResult result = fcNoStream;
    const QByteArray container = Encrypt(plain, result);
    EXPECT_EQ(result, fcOk) << size;
    // The header is 22 signature bytes, 16 mask bytes and 128 pool bytes: 22 + 16 + 128 = 166. RC4
    // adds no padding, so the body keeps its size.
    EXPECT_EQ(container.size(), size + 166) << size;
    // Comparing inside EXPECT_TRUE keeps a failure from printing bodies of up to 196613 bytes.
    EXPECT_TRUE(container == Golden::Container(plain)) << size;
  }
}

TEST(DecryptFileStream, ReturnsTheBodyOfAContainer) {
  for (const qsizetype size : kBodySizes) {
    const QByteArray plain = Golden::Body(size);
    TReader source(Golden::Container(plain));
    TWriter destination;
    EXPECT_EQ(DecryptFileStream(&source.Device, &destination.Device), fcOk) << size;
    EXPECT_TRUE(destination.Bytes == plain) << size;
  }
}

TEST(DecryptFileStream, AcceptsTheSignatureInAnyLetterCase) {
  const QByteArray plain = Golden::Body(300);
  for (const char* signature : {"encrypted_file_v_01.01", "Encrypted_File_V_01.01"}) {
    // Both spellings have 22 characters, so the key block stays at offset 22.
    TReader source(Golden::Container(plain).replace(0, kSignatureSize, signature));
    TWriter destination;
    EXPECT_EQ(DecryptFileStream(&source.Device, &destination.Device), fcOk) << signature;
    EXPECT_TRUE(destination.Bytes == plain) << signature;
  }
}

TEST(FileCipherStreams, ContainerStartsAtTheStreamPositions) {
  const QByteArray plain = Golden::Body(40);

  TReader plainSource("skip" + plain);
  // Both functions must work from the current position and not rewind: the four bytes before it
  // are no part of the plain text here, nor of the container below.
  plainSource.Device.seek(4);
  QTemporaryFile file;
  ASSERT_TRUE(file.open());
  file.write("head");
  Golden::TFixedKeyBlockSource keys(Golden::KeyBlock());
  EXPECT_EQ(EncryptFileStream(&plainSource.Device, &file, keys), fcOk);
  file.seek(0);
  EXPECT_EQ(file.readAll(), "head" + Golden::Container(plain));

  TReader containerSource("skip" + Golden::Container(plain));
  containerSource.Device.seek(4);
  QByteArray kept = "kept";
  QBuffer destination(&kept);
  // ReadWrite with a seek to 4 puts the output behind the bytes already in the array, which must
  // survive.
  destination.open(QIODevice::ReadWrite);
  destination.seek(4);
  EXPECT_EQ(DecryptFileStream(&containerSource.Device, &destination), fcOk);
  EXPECT_EQ(kept, "kept" + plain);
}

TEST(DecryptFileStream, RefusesTruncatedOrForeignContainersWithoutWriting) {
  const QByteArray container = Golden::Container(Golden::Body(10));
  const struct {
    const char* Name;
    QByteArray Source;
    TFileCipherResult Result;
  } cases[] = {
      {"empty", {}, fcBadSignature},
      {"inside the signature", container.left(10), fcBadSignature},
      {"other signature", QByteArray(container).replace(20, 2, "02"), fcBadSignature},
      {"signature only", container.left(22), fcNoKey},
      {"inside the key block", container.left(100), fcNoKey},
      {"one byte short of the key block", container.left(165), fcNoKey},
  };
  for (const auto& c : cases) {
    TReader source(c.Source);
    TWriter destination;
    EXPECT_EQ(DecryptFileStream(&source.Device, &destination.Device), c.Result) << c.Name;
    EXPECT_TRUE(destination.Bytes.isEmpty()) << c.Name;
  }
}

TEST(FileCipherStreams, MissingOrClosedDevicesAreRefused) {
  TReader source(Golden::Container({}));
  TWriter buffer;
  QByteArray closedBytes;
  QBuffer closed(&closedBytes);
  QTemporaryFile file;
  ASSERT_TRUE(file.open());
  // The path exists, but this QFile is never opened, so the refusal is due to its closed state.
  QFile closedFile(file.fileName());

  EXPECT_EQ(EncryptFileStream(nullptr, &file), fcNoStream);
  EXPECT_EQ(EncryptFileStream(&source.Device, nullptr), fcNoStream);
  EXPECT_EQ(EncryptFileStream(&closed, &file), fcNoStream);
  EXPECT_EQ(EncryptFileStream(&source.Device, &closedFile), fcNoStream);
  EXPECT_EQ(DecryptFileStream(nullptr, &buffer.Device), fcNoStream);
  EXPECT_EQ(DecryptFileStream(&source.Device, nullptr), fcNoStream);
  // An open device must also have the right mode: buffer is write-only and cannot be a source, and
  // in the next call source is read-only and cannot be a destination.
  EXPECT_EQ(DecryptFileStream(&buffer.Device, &buffer.Device), fcNoStream);
  EXPECT_EQ(DecryptFileStream(&source.Device, &source.Device), fcNoStream);
  EXPECT_EQ(file.size(), 0);
  EXPECT_TRUE(buffer.Bytes.isEmpty());
}

TEST(FileCipherStreams, AFailingWriteIsAFailure) {
  // On Linux /dev/full opens normally but fails writes as if the disk were full. QFile buffers
  // small writes, so the error may show only at a flush, and the result must still report it.
  if (!QFile::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  Golden::TFixedKeyBlockSource keys(Golden::KeyBlock());

  TReader plain(Golden::Body(1000));
  QFile full("/dev/full");
  ASSERT_TRUE(full.open(QIODevice::WriteOnly));
  EXPECT_EQ(EncryptFileStream(&plain.Device, &full, keys), fcEncryptFailed);

  TReader container(Golden::Container(Golden::Body(1000)));
  // A fresh QFile carries no error state or unwritten bytes over from the encryption half.
  QFile fullToo("/dev/full");
  ASSERT_TRUE(fullToo.open(QIODevice::WriteOnly));
  EXPECT_EQ(DecryptFileStream(&container.Device, &fullToo), fcDecryptFailed);
}

TEST(FileCipherStreams, AFailingReadIsAFailure) {
  Golden::TFixedKeyBlockSource keys(Golden::KeyBlock());
  QTemporaryFile file;
  ASSERT_TRUE(file.open());
  TFailingSource plain(Golden::Body(500));
  EXPECT_EQ(EncryptFileStream(&plain, &file, keys), fcEncryptFailed);

  const QByteArray container = Golden::Container(Golden::Body(500));
  // The read fails inside the signature, inside the key block and, at 300, 134 bytes into the
  // body. A read error gives fcDecryptFailed at each place, unlike a source that merely ends
  // early.
  for (const qsizetype served : {10, 100, 300}) {
    TFailingSource source(container.left(served));
    TWriter destination;
    EXPECT_EQ(DecryptFileStream(&source, &destination.Device), fcDecryptFailed) << served;
  }
}

TEST(EncryptFileStream, NoRandomBytesIsAFailure) {
  // This source fills the block but returns false, so only the return value tells of the failure.
  Golden::TFixedKeyBlockSource keys(Golden::KeyBlock(), /*fail=*/true);
  TReader plain(Golden::Body(10));
  QTemporaryFile file;
  ASSERT_TRUE(file.open());
  EXPECT_EQ(EncryptFileStream(&plain.Device, &file, keys), fcNoContext);
}

TEST(EncryptFileStream, EveryContainerGetsAFreshKeyBlockFromTheSystem) {
  const QByteArray plain = Golden::Body(64);
  QByteArray containers[2];
  for (QByteArray& container : containers) {
    TReader source(plain);
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    // With no third argument the library uses its own key block source.
    ASSERT_EQ(EncryptFileStream(&source.Device, &file), fcOk);
    file.seek(0);
    container = file.readAll();
    TReader back(container);
    TWriter body;
    EXPECT_EQ(DecryptFileStream(&back.Device, &body.Device), fcOk);
    EXPECT_EQ(body.Bytes, plain);
  }
  // Bytes 22 to 165 are the key block. The plain text is the same both times, so the bodies differ
  // only through their key streams.
  EXPECT_NE(containers[0].mid(22, 144), containers[1].mid(22, 144));
  EXPECT_NE(containers[0].mid(166), containers[1].mid(166));
}

class SaveEncryptedFileTest : public ::testing::Test {
 protected:
  QString Path() const { return FDir.filePath("system.cfg"); }
  // Hidden entries are listed too, so a leftover temporary file would show up whatever its name.
  QStringList Entries() const {
    return QDir(FDir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
  }

  QTemporaryDir FDir;
  Golden::TFixedKeyBlockSource FKeys{Golden::KeyBlock()};
};

TEST_F(SaveEncryptedFileTest, WritesOrReplacesTheFile) {
  // The first pass creates the file with 166 bytes, the second replaces it with 866.
  for (const qsizetype size : {0, 700}) {
    const QByteArray plain = Golden::Body(size);
    TReader source(plain);
    EXPECT_EQ(SaveEncryptedFile(&source.Device, Path(), FKeys), fcOk);
    EXPECT_TRUE(ReadFile(Path()) == Golden::Container(plain)) << size;
  }
  EXPECT_EQ(Entries(), QStringList{"system.cfg"});
}

TEST_F(SaveEncryptedFileTest, AFailedSaveKeepsTheOldFile) {
  {
    // The enclosing block closes the file, which flushes the old contents to disk before the save
    // is tried.
    QFile old(Path());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents");
  }
  // The source delivers 300 bytes before it fails, so the save breaks off midway and not at the
  // start.
  TFailingSource failing(Golden::Body(300));
  EXPECT_EQ(SaveEncryptedFile(&failing, Path(), FKeys), fcEncryptFailed);
  EXPECT_EQ(SaveEncryptedFile(nullptr, Path(), FKeys), fcNoStream);
  EXPECT_EQ(ReadFile(Path()), "old contents");
  EXPECT_EQ(Entries(), QStringList{"system.cfg"});
}

TEST_F(SaveEncryptedFileTest, AnUnwritablePlaceIsAFailure) {
  TReader source(Golden::Body(10));
  // The directory is not created on demand: the destination cannot be opened, which counts as
  // fcNoStream, and nothing appears beside it.
  EXPECT_EQ(SaveEncryptedFile(&source.Device, FDir.filePath("missing/system.cfg"), FKeys),
            fcNoStream);
  EXPECT_TRUE(Entries().isEmpty());
}

}  // namespace
