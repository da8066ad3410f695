/*
 * Checks the installed product, starts the updater and passes it a sequence of binary records over
 * a local socket. LaunchOnlineUpdate drives the steps in a fixed order: read and compare the
 * product file, start the process, connect, check the peer, send. Failures before the start leave
 * nothing to undo; after it, each failure path terminates the updater before returning its result
 * code.
 */
#include "forms/main/OnlineUpdate.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QFile>
#include <QLocalSocket>
#include <QMap>
#include <QStringList>
#include <QtEndian>

#include "clock/Clock.h"
#include "shell/Shell.h"

namespace qyl::forms {
namespace {

constexpr uint64_t kListenTimeoutMs = 5000;
constexpr uint32_t kConnectRetryMs = 50;
constexpr int kWriteTimeoutMs = 5000;
constexpr qint64 kMaxProductFileBytes = 64 * 1024;
constexpr char kUpdaterProgram[] = "OnLineUpdate";
constexpr char kSocketPrefix[] = "quorin-updater-";

// Record kinds, in the order they are sent.
enum : uint32_t {
  rkCount = 0,
  rkProgram = 1,
  rkLanguage = 4,
  rkProxy = 8,
  rkLogin = 2,
  rkProduct = 16,
  rkFirstPicture = 32,
  rkSecondPicture = 64,
};

// The byte order is fixed here, so the stream does not depend on the machine: 7 becomes 07 00 00
// 00.
void AppendNumber(QByteArray& out, uint32_t value) {
  char bytes[4];
  qToLittleEndian(value, bytes);
  out.append(bytes, 4);
}

// The size counts the data alone, without the eight bytes of kind and size before it.
void AppendRecord(QByteArray& out, uint32_t kind, const QByteArray& data) {
  AppendNumber(out, kind);
  AppendNumber(out, static_cast<uint32_t>(data.size()));
  out.append(data);
}

// Fields joined by TAB, with the ending zero byte.
QByteArray TextRecord(const QStringList& fields) {
  // The zero byte is part of the record's size: the fields "a" and "b" give four bytes, a, TAB, b
  // and zero.
  QByteArray text = fields.join(QLatin1Char('\t')).toUtf8();
  text.append('\0');
  return text;
}

// A resource that cannot be opened yields empty data; its record is still sent with size 0, so the
// announced record count holds.
QByteArray Resource(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The process started is the one listening: its process id and user are the socket peer's.
bool PeerIsProcess(const QLocalSocket& socket, qint64 processId) {
  // The kernel fills in these credentials, not the peer, so they cannot be set by what the other
  // side sends. The socket must still be connected when they are read.
  ucred peer{};
  socklen_t size = sizeof peer;
  if (getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return false;
  return peer.pid == processId && peer.uid == getuid();
}

// Connects to the updater's socket, trying until it listens or the time is up.
bool ConnectToUpdater(QLocalSocket& socket, qint64 processId) {
  // The name holds the process id of this very start, so an updater left from an earlier run is
  // not addressed.
  const QString name = QLatin1String(kSocketPrefix) + QString::number(processId);
  Clock& clock = CurrentClock();
  const uint64_t deadline = clock.TickMs() + kListenTimeoutMs;
  for (;;) {
    socket.connectToServer(name, QIODevice::WriteOnly);
    if (socket.waitForConnected(0)) return true;
    // Resets the socket, which must be unconnected before the next attempt.
    socket.abort();
    // The time is tested after an attempt, so at least one is made; failed attempts are 50 ms
    // apart.
    if (clock.TickMs() >= deadline) return false;
    clock.Wait(kConnectRetryMs);
  }
}

bool SendAll(QLocalSocket& socket, const QByteArray& bytes) {
  if (socket.write(bytes) != bytes.size()) return false;
  // write() may only buffer the bytes, so the loop runs until the buffer is empty. The timeout
  // applies to each wait, not to the whole transfer.
  while (socket.bytesToWrite() > 0)
    if (!socket.waitForBytesWritten(kWriteTimeoutMs)) return false;
  socket.disconnectFromServer();
  return true;
}

}  // namespace

int ReadProductInfo(const QString& fileName, TProductInfo& product) {
  QFile file(fileName);
  // The size is tested before readAll(), so an oversized file is never loaded; it is reported like
  // a missing one.
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxProductFileBytes) return hoNoProductFile;
  QMap<QString, QString> keys;
  for (const QByteArray& line : file.readAll().split('\n')) {
    const QString text = QString::fromUtf8(line).trimmed();
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    // Skips section headings, comments and lines without a key. Sections are not told apart, so a
    // key that occurs twice keeps its last value.
    if (text.startsWith(QLatin1Char('[')) || text.startsWith(QLatin1Char(';')) || equals <= 0) continue;
    keys.insert(text.left(equals).trimmed(), text.mid(equals + 1).trimmed());
  }
  const std::pair<const char*, QString*> wanted[] = {
      {"Code", &product.Code}, {"Name", &product.Name}, {"Version", &product.Version}, {"UpdateHost", &product.UpdateHost}};
  for (const auto& [key, value] : wanted) {
    const auto found = keys.constFind(QLatin1String(key));
    // A key with an empty value counts as present. On a missing key, the fields before it have
    // already been filled.
    if (found == keys.cend()) return hoMissingKey;
    *value = *found;
  }
  return hoDone;
}

QByteArray HandOverRecords(const THandOverRequest& request, const TProductInfo& product) {
  QByteArray records;
  // The four fixed records are program, language, login and product; the count record itself is
  // not counted.
  const uint32_t count = 4 + (request.Proxy ? 1 : 0) + (request.FirstPicture ? 1 : 0) + (request.SecondPicture ? 1 : 0);
  QByteArray countData;
  AppendNumber(countData, count);
  // The data is as many bytes long as there are records: the number, then zeros. Seven records
  // give 07 00 00 00 00 00 00. The count is at least 4, so the number is never cut.
  countData.resize(count, '\0');
  AppendRecord(records, rkCount, countData);
  AppendRecord(records, rkProgram, TextRecord({request.ProductName, request.ProgramFile, request.ProgramFolder}));
  AppendRecord(records, rkLanguage, TextRecord({request.LanguageName, QString(), QStringLiteral("0")}));
  if (const auto& proxy = request.Proxy)
    AppendRecord(records, rkProxy,
                 TextRecord({QString::number(proxy->Passive), QString::number(proxy->UseProxy), proxy->ProxyName,
                             QString::number(proxy->ProxyPort)}));
  AppendRecord(records, rkLogin, Resource(QStringLiteral(":/handover/LOGIN/%1").arg(request.LoginId)));
  AppendRecord(records, rkProduct, TextRecord({product.Code, product.Name, product.Version, product.UpdateHost}));
  if (request.FirstPicture) AppendRecord(records, rkFirstPicture, Resource(QStringLiteral(":/handover/JPEG/11000")));
  if (request.SecondPicture) AppendRecord(records, rkSecondPicture, Resource(QStringLiteral(":/handover/JPEG/11001")));
  return records;
}

int LaunchOnlineUpdate(const THandOverRequest& request) {
  TProductInfo product;
  if (const int read = ReadProductInfo(request.ProgramFolder + QStringLiteral("product.ini"), product); read != hoDone)
    return read;
  // ReadProductInfo accepts an empty version, so it is refused here.
  if (product.Name.compare(request.ProductName, Qt::CaseInsensitive) != 0 || product.Version.isEmpty())
    return hoOtherProduct;
  Shell& shell = CurrentShell();
  const qint64 updater = shell.Start(request.ProgramFolder + QLatin1String(kUpdaterProgram), request.ProgramFolder);
  if (updater == 0) return hoStartFailed;
  QLocalSocket socket;
  if (!ConnectToUpdater(socket, updater)) {
    shell.Terminate(updater);
    return hoNotListening;
  }
  // The peer check must come first: || stops at its failure, and no record is written to a foreign
  // process.
  if (!PeerIsProcess(socket, updater) || !SendAll(socket, HandOverRecords(request, product))) {
    // Drops bytes still waiting in the buffer instead of flushing them.
    socket.abort();
    shell.Terminate(updater);
    return hoPeerRefused;
  }
  return hoDone;
}

}  // namespace qyl::forms
