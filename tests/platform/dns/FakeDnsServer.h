// A DNS server that answers as a test scripts it: a thread serving one UDP socket on 127.0.0.1,
// plus a second socket for datagrams that come from another port.
#pragma once

#include <QByteArray>
#include <QList>
#include <functional>
#include <mutex>
#include <thread>

namespace qyl::test {

struct Reply {
  QByteArray bytes;
  bool fromOtherPort = false;
};

class FakeDnsServer {
 public:
  // `answer` turns each query into the datagrams sent back, in order; it runs on the thread.
  using Answer = std::function<QList<Reply>(const QByteArray& query)>;

  explicit FakeDnsServer(Answer answer);
  ~FakeDnsServer();
  FakeDnsServer(const FakeDnsServer&) = delete;
  FakeDnsServer& operator=(const FakeDnsServer&) = delete;

  quint16 Port() const { return port_; }
  QList<QByteArray> Queries() const;

 private:
  void Serve();

  Answer answer_;
  int socket_ = -1;
  int otherSocket_ = -1;
  quint16 port_ = 0;
  mutable std::mutex mutex_;
  QList<QByteArray> queries_;
  std::thread thread_;
};

// Building answers: a name in its plain wire form, a record, and an answer to a query that
// repeats its id and question.
QByteArray WireName(const QByteArray& dotted);
QByteArray Record(const QByteArray& owner, quint16 type, const QByteArray& data, quint16 recordClass = 1);
QByteArray AnswerTo(const QByteArray& query, const QList<QByteArray>& records, quint16 rcode = 0, quint16 extraFlags = 0);
QByteArray U16(quint16 value);

}  // namespace qyl::test
