#include "network/NetworkState.h"

#include <QFile>
#include <QHostAddress>
#include <QTextStream>
#include <atomic>

namespace qyl {
namespace {

constexpr qint64 kMaxFileBytes = 1 << 20;  // configuration files are small; a larger one is read in part
constexpr int kRouteUp = 0x0001;           // RTF_UP

QStringList Lines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  return QString::fromLatin1(file.read(kMaxFileBytes)).split(QLatin1Char('\n'));
}

// The first "nameserver" line holding an IPv4 address that is not a loopback one.
std::optional<QString> FirstNameServer(const QString& path) {
  for (const QString& line : Lines(path)) {
    const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() < 2 || words[0] != QLatin1String("nameserver")) continue;
    const QHostAddress address(words[1]);
    if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback()) return address.toString();
  }
  return std::nullopt;
}

std::atomic<NetworkState*> installed{nullptr};

}  // namespace

FileNetworkState::FileNetworkState(QString resolvConf, QString upstreamConf, QString routeTable)
    : resolvConf_(std::move(resolvConf)), upstreamConf_(std::move(upstreamConf)), routeTable_(std::move(routeTable)) {}

std::optional<QString> FileNetworkState::DnsServerAddress() {
  if (std::optional<QString> server = FirstNameServer(resolvConf_)) return server;
  return FirstNameServer(upstreamConf_);
}

// A route table line: interface, destination, gateway, flags, ... in hexadecimal; the first line
// is the heading.
bool FileNetworkState::IsOnLine() {
  const QStringList lines = Lines(routeTable_);
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QStringList fields = lines[i].simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (fields.size() < 4) continue;
    bool destinationRead = false, flagsRead = false;
    const uint destination = fields[1].toUInt(&destinationRead, 16);
    const uint flags = fields[3].toUInt(&flagsRead, 16);
    if (destinationRead && flagsRead && destination == 0 && (flags & kRouteUp)) return true;
  }
  return false;
}

NetworkState& CurrentNetworkState() {
  static FileNetworkState system;
  NetworkState* state = installed.load();
  return state ? *state : system;
}

void SetNetworkState(NetworkState* state) { installed.store(state); }

}  // namespace qyl
