// The hand-over to the on-line updater with a recording shell and an updater played by the test:
// the product file, the start, the socket and its peer, and the records byte for byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtEndian>

#include "clock/FakeClock.h"
#include "forms/main/OnlineUpdate.h"
#include "shell/RecordingShell.h"

namespace {

using namespace qyl::forms;

// Runs the hand-over from the request to the bytes on the socket. Each launch reads the product
// file first, then starts the updater through the shell, connects to a local socket named after
// the new process, checks who listens there and sends the records. The tests stop it at each of
// these stages and compare the result code with what the shell recorded. The process number set in
// the shell chooses the outcome: 0, this process or its parent. The last test builds the records
// without a socket.
constexpr char kProduct[] = "[Product]\nCode={C0DE}\nName=Pellumar Quorin\nVersion=1.2.3\nUpdateHost=update.example\n";

// A record is a kind and a data length, four little-endian bytes each, followed by the data. The
// length leaves out the 8-byte head, so 7 bytes of data make a record of 15.
QByteArray Record(uint32_t kind, const QByteArray& data) {
  QByteArray head(8, '\0');
  qToLittleEndian(kind, head.data());
  qToLittleEndian(static_cast<uint32_t>(data.size()), head.data() + 4);
  return head + data;
}

QByteArray SourceFile(const char* path) {
  QFile file(QStringLiteral(QYL_SOURCE_DIR "/") + QLatin1String(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class HandOverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // QApplication keeps referring to argc and argv, so they must outlive this call. The
    // application is made once and shared by the tests, as a process can have only one.
    static int argc = 1;
    static char name[] = "forms_settings_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
    request.ProductName = QStringLiteral("Pellumar Quorin");
    request.ProgramFile = folder.filePath(QStringLiteral("PellumarController"));
    // The closing slash is needed because the updater's path is the folder with the file name
    // appended directly.
    request.ProgramFolder = folder.path() + QLatin1Char('/');
    request.LanguageName = QStringLiteral("English");
    request.LoginId = 11002;
    request.Proxy = TProxyInfo{0, 1, QStringLiteral("proxy.example"), 8080};
    request.FirstPicture = request.SecondPicture = true;
  }
  void WriteProduct(const QByteArray& text) {
    QFile file(folder.filePath(QStringLiteral("product.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  // Must match the name the launch connects to, or the test's server is never found.
  QString SocketName(qint64 processId) const { return QStringLiteral("quorin-updater-%1").arg(processId); }

  QTemporaryDir folder;
  qyl::FakeClock clock;
  qyl::RecordingShell shell;
  THandOverRequest request;
};

TEST_F(HandOverTest, ProductFileDecidesBeforeAnythingStarts) {
  struct Case {
    const char* product;  // null: no file
    int result;
  };
  // A key that is absent gives hoMissingKey, while a key present with an empty value gives
  // hoOtherProduct. The last two cases also have no section line and are read all the same.
  const Case cases[] = {
      {nullptr, hoNoProductFile},
      {"[Product]\nCode=x\nName=Pellumar Quorin\nVersion=1\n", hoMissingKey},
      {"Code=x\nName=Other\nVersion=1\nUpdateHost=h\n", hoOtherProduct},
      {"Code=x\nName=Pellumar Quorin\nVersion=\nUpdateHost=h\n", hoOtherProduct},
  };
  for (const Case& c : cases) {
    // The folder is shared by the cases, so the file of the case before must go.
    QFile::remove(folder.filePath(QStringLiteral("product.ini")));
    if (c.product) WriteProduct(c.product);
    EXPECT_EQ(LaunchOnlineUpdate(request), c.result) << (c.product ? c.product : "none");
  }
  EXPECT_TRUE(shell.started.isEmpty());
}

TEST_F(HandOverTest, UpdaterThatDoesNotStartOrListenIsReported) {
  // The name differs from the request's only in upper and lower case and is accepted.
  WriteProduct("Code=x\nName=PELLUMAR quorin\nVersion=1\nUpdateHost=h\n");
  shell.processId = 0;
  EXPECT_EQ(LaunchOnlineUpdate(request), hoStartFailed);
  EXPECT_EQ(shell.started, QStringList({request.ProgramFolder + QStringLiteral("OnLineUpdate"), request.ProgramFolder}));
  // Started, but nobody listens on its socket: after 5000 ms it is ended.
  shell.processId = getpid();
  const uint64_t before = clock.TickMs();
  EXPECT_EQ(LaunchOnlineUpdate(request), hoNotListening);
  EXPECT_GE(clock.TickMs() - before, 5000u);
  EXPECT_LT(clock.TickMs() - before, 5200u);
  // Just one entry: the failed start before it left no process to end. The shell only notes the
  // number, which here is the test's own.
  EXPECT_EQ(shell.terminated, QList<qint64>{getpid()});
}

TEST_F(HandOverTest, SocketOfAnotherProcessGetsNothing) {
  WriteProduct(kProduct);
  // The socket is named after the process started, but this process listens on it.
  shell.processId = getppid();
  // A socket left over from an interrupted run would make listen fail.
  QLocalServer::removeServer(SocketName(shell.processId));
  QLocalServer impostor;
  ASSERT_TRUE(impostor.listen(SocketName(shell.processId)));
  EXPECT_EQ(LaunchOnlineUpdate(request), hoPeerRefused);
  EXPECT_EQ(shell.terminated, QList<qint64>{getppid()});
  // The connection may or may not have reached the server, as the launch has already ended. If it
  // did, it must have carried no data.
  if (impostor.waitForNewConnection(0)) {
    QLocalSocket* peer = impostor.nextPendingConnection();
    peer->waitForReadyRead(0);
    EXPECT_TRUE(peer->readAll().isEmpty());
  }
}

TEST_F(HandOverTest, UpdaterReceivesEveryRecordByteForByte) {
  WriteProduct(kProduct);
  shell.processId = getpid();
  QLocalServer::removeServer(SocketName(getpid()));
  QLocalServer updater;
  ASSERT_TRUE(updater.listen(SocketName(getpid())));
  // The launch finishes before the test accepts the connection, so the records wait in the socket
  // until they are read.
  ASSERT_EQ(LaunchOnlineUpdate(request), hoDone);
  EXPECT_TRUE(shell.terminated.isEmpty());
  ASSERT_TRUE(updater.waitForNewConnection(10000));
  QLocalSocket* peer = updater.nextPendingConnection();
  QByteArray received;
  while (peer->waitForReadyRead(10000)) received += peer->readAll();
  received += peer->readAll();

  const QByteArray folderText = request.ProgramFolder.toUtf8();
  // The first byte counts the records that follow: 1, 4, 8, 2, 16, 32 and 64 make seven. The data
  // is also seven bytes long, and the explicit length keeps its zeros.
  QByteArray expected = Record(0, QByteArray("\x07\0\0\0\0\0\0", 7));
  expected += Record(1, "Pellumar Quorin\t" + request.ProgramFile.toUtf8() + '\t' + folderText + '\0');
  // Ten bytes: seven letters, two tabs and the 0, before the closing zero byte.
  expected += Record(4, QByteArray("English\t\t0", 10) + '\0');
  expected += Record(8, QByteArray("0\t1\tproxy.example\t8080") + '\0');
  expected += Record(2, QByteArray(180, '\0'));
  expected += Record(16, QByteArray("{C0DE}\tPellumar Quorin\t1.2.3\tupdate.example") + '\0');
  expected += Record(32, SourceFile("forms/main/updater/updater1.jpg"));
  expected += Record(64, SourceFile("forms/main/updater/updater2.jpg"));
  // Sizes are compared on their own for a readable failure, since the next check does not print
  // the picture bytes.
  EXPECT_EQ(received.size(), expected.size());
  EXPECT_TRUE(received == expected);
}

TEST_F(HandOverTest, RecordCountLeavesOutWhatIsNotSent) {
  // Without the proxy and the second picture, five of the seven records remain. Record 0 then has
  // five bytes of data, 13 with its head.
  request.Proxy.reset();
  request.SecondPicture = false;
  const QByteArray records = HandOverRecords(request, TProductInfo{});
  EXPECT_EQ(records.left(13), Record(0, QByteArray("\x05\0\0\0\0", 5)));
  // Records 1, 4, 2 (LOGIN), 16 and 32 follow: no 8 and no 64.
  QList<uint32_t> kinds;
  // Steps from head to head by 8 plus the stored length, so the second record is found at 13.
  for (qsizetype at = 0; at + 8 <= records.size();) {
    kinds.append(qFromLittleEndian<uint32_t>(records.constData() + at));
    at += 8 + qFromLittleEndian<uint32_t>(records.constData() + at + 4);
  }
  EXPECT_EQ(kinds, QList<uint32_t>({0, 1, 4, 2, 16, 32}));
}

}  // namespace
