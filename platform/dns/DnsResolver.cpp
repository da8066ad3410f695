#include "dns/DnsResolver.h"

#include <QNetworkDatagram>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <QUdpSocket>

#include "dns/DnsMessage.h"

namespace qyl {
namespace {

// One question over a socket of its own: sent at once, answered by the first datagram from the
// server that is the answer to it, or failed when the answer wait runs out.
class UdpDnsQuery final : public DnsQuery {
 public:
  UdpDnsQuery(const QString& name, DnsType type, const QHostAddress& server, quint16 port, int timeoutMs,
              QObject* parent)
      : DnsQuery(parent), server_(server), port_(port), id_(quint16(QRandomGenerator::system()->generate())) {
    const std::optional<QByteArray> question = EncodeQuestion(QueryName(name, type), type);
    if (!question) {
      FinishLater(DnsOutcome::NoSuchName);
      return;
    }
    question_ = *question;
    if (server_.protocol() != QAbstractSocket::IPv4Protocol || port_ == 0 ||
        !socket_.bind(QHostAddress(QHostAddress::AnyIPv4), 0) ||
        socket_.writeDatagram(EncodeQuery(id_, question_), server_, port_) < 0) {
      FinishLater(DnsOutcome::Failed);
      return;
    }
    connect(&socket_, &QUdpSocket::readyRead, this, &UdpDnsQuery::ReadDatagrams);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { Finish({DnsOutcome::Failed, {}}); });
    timer_.start(timeoutMs);
  }

 private:
  // Datagrams from anyone but the server, and the server's datagrams that answer another
  // question, are dropped.
  void ReadDatagrams() {
    while (socket_.hasPendingDatagrams()) {
      const QNetworkDatagram datagram = socket_.receiveDatagram();
      if (datagram.senderAddress() != server_ || datagram.senderPort() != port_) continue;
      if (std::optional<DnsAnswer> answer = DecodeAnswer(datagram.data(), id_, question_)) {
        Finish(std::move(*answer));
        return;  // the query may be gone
      }
    }
  }

  // The query is handed back first, so that its caller can connect before it finishes.
  void FinishLater(DnsOutcome outcome) {
    QMetaObject::invokeMethod(this, [this, outcome] { Finish({outcome, {}}); }, Qt::QueuedConnection);
  }

  void Finish(DnsAnswer answer) {
    if (finished_) return;
    finished_ = true;
    timer_.stop();
    socket_.close();
    const QPointer<UdpDnsQuery> alive(this);  // a receiver may delete the query
    emit Finished(answer);
    if (alive) deleteLater();
  }

  QHostAddress server_;
  quint16 port_;
  quint16 id_;
  QByteArray question_;
  QUdpSocket socket_;
  QTimer timer_;
  bool finished_ = false;
};

}  // namespace

std::optional<QString> AddressOf(const QString& name, const QList<DnsRecord>& records) {
  QStringList known{AsciiName(name)};
  for (const DnsRecord& record : records) {
    if (!known.contains(record.owner, Qt::CaseInsensitive)) continue;
    if (record.type == DnsType::A) return record.value;
    if (record.type == DnsType::CNAME) known.append(record.value);
  }
  return std::nullopt;
}

QStringList PointerNames(const QList<DnsRecord>& records) {
  QStringList names;
  for (const DnsRecord& record : records)
    if (record.type == DnsType::PTR) names.append(record.value);
  return names;
}

DnsResolver::DnsResolver(QObject* parent) : QObject(parent) {}

void DnsResolver::SetHost(const QHostAddress& host) { host_ = host; }

void DnsResolver::SetPort(quint16 port) { port_ = port; }

void DnsResolver::SetTimeoutMs(int timeoutMs) { timeoutMs_ = timeoutMs; }

DnsQuery* DnsResolver::Query(const QString& name, DnsType type) {
  return new UdpDnsQuery(name, type, host_, port_, timeoutMs_, this);
}

}  // namespace qyl
