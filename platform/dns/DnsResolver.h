// A small DNS client over UDP: one question of class IN to one server, recursion desired, IPv4.
// It asks for an address (A), a canonical name (CNAME) or the host name of an address (PTR; a
// dotted address is asked as its in-addr.arpa name). Only an answer from the server's address and
// port carrying the query's random id and question is taken; every length, count and name pointer
// in it is checked, and a malformed answer fails the query.
#pragma once

#include <QHostAddress>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace qyl {

enum class DnsType : quint16 { A = 1, CNAME = 5, PTR = 12 };

// One answer record of class IN of the three types above; records of other types are skipped.
struct DnsRecord {
  QString owner;  // the owner name, without a final dot
  DnsType type = DnsType::A;
  QString value;  // A: the dotted address; CNAME and PTR: the name pointed to, without a final dot
  bool operator==(const DnsRecord&) const = default;
};

enum class DnsOutcome {
  Answered,    // the server answered the question; the records may still hold no usable one
  NoSuchName,  // the name does not exist (name error), or it cannot be asked (a label over 63
               // bytes, an empty label, more than 253 characters)
  Failed,      // no server, no answer in time, a malformed answer, server failure or refusal
};

struct DnsAnswer {
  DnsOutcome outcome = DnsOutcome::Failed;
  QList<DnsRecord> records;  // the answer section's usable records, in the order given
};

// The address an answer gives `name`. The records are walked in order with a list of known names
// that starts with `name` (compared without regard to case): a CNAME whose owner is known adds its
// target to the list; the first A record whose owner is known wins. None when no A record is met.
std::optional<QString> AddressOf(const QString& name, const QList<DnsRecord>& records);

// The names of the PTR records, in the order given.
QStringList PointerNames(const QList<DnsRecord>& records);

// One query on its way. It emits Finished exactly once, never before DnsResolver::Query has
// returned, and then deletes itself. Deleting a running query, or the resolver with its running
// queries, drops them silently.
class DnsQuery : public QObject {
  Q_OBJECT
 signals:
  void Finished(const qyl::DnsAnswer& answer);

 protected:
  explicit DnsQuery(QObject* parent) : QObject(parent) {}
};

// The resolver of the main window (objectName "IdDNSResolver"). The page sets the host to the PC's
// DNS server before it asks; tests set the port and a short answer wait.
class DnsResolver final : public QObject {
  Q_OBJECT
 public:
  static constexpr quint16 kDefaultPort = 53;
  static constexpr int kDefaultTimeoutMs = 5000;

  explicit DnsResolver(QObject* parent = nullptr);

  void SetHost(const QHostAddress& host);
  QHostAddress Host() const { return host_; }
  void SetPort(quint16 port);
  quint16 Port() const { return port_; }
  void SetTimeoutMs(int timeoutMs);
  int TimeoutMs() const { return timeoutMs_; }

  // Sends one question; connect to the query's Finished for the answer. Each query has its own
  // socket and id, so queries may overlap.
  DnsQuery* Query(const QString& name, DnsType type);

 private:
  QHostAddress host_;
  quint16 port_ = kDefaultPort;
  int timeoutMs_ = kDefaultTimeoutMs;
};

}  // namespace qyl

Q_DECLARE_METATYPE(qyl::DnsAnswer)
