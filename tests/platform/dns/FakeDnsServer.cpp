/*
 * Answers UDP queries on the loopback address from a background thread, using datagrams that the
 * test's callback builds. The constructor binds two sockets and then starts the thread, which
 * records each query before replying; the destructor stops the thread before closing the sockets.
 * The recorded list is shared between threads and guarded by the mutex. The free functions
 * assemble wire-format pieces without validating them, so tests can also build broken answers.
 */
#include "tests/platform/dns/FakeDnsServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace qyl::test {
namespace {

// No UDP datagram is longer, so queries are never cut.
constexpr int kMaxDatagram = 65535;

// The zeroed port lets the system choose a free one; getsockname then writes it back into
// `address` for the caller.
int BoundSocket(sockaddr_in& address) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("the fake DNS server has no socket");
  return fd;
}

}  // namespace

FakeDnsServer::FakeDnsServer(Answer answer) : answer_(std::move(answer)) {
  sockaddr_in address;
  socket_ = BoundSocket(address);
  port_ = ntohs(address.sin_port);
  otherSocket_ = BoundSocket(address);
  // Started last, since Serve uses both sockets at once.
  thread_ = std::thread([this] { Serve(); });
}

FakeDnsServer::~FakeDnsServer() {
  ::shutdown(socket_, SHUT_RDWR);  // wakes the thread's receive
  // Must precede the closes, or the thread could still use a closed descriptor.
  thread_.join();
  ::close(socket_);
  ::close(otherSocket_);
}

QList<QByteArray> FakeDnsServer::Queries() const {
  std::lock_guard lock(mutex_);
  return queries_;
}

// Ends when the socket is shut down: the receive then returns nothing.
void FakeDnsServer::Serve() {
  QByteArray buffer(kMaxDatagram, '\0');
  for (;;) {
    sockaddr_in client{};
    socklen_t length = sizeof client;
    const ssize_t received = ::recvfrom(socket_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&client), &length);
    if (received <= 0) return;
    const QByteArray query = buffer.left(received);
    {
      std::lock_guard lock(mutex_);
      // Stored before the reply goes out, so a client holding an answer finds its query in
      // Queries().
      queries_.append(query);
    }
    for (const Reply& reply : answer_(query))
      ::sendto(reply.fromOtherPort ? otherSocket_ : socket_, reply.bytes.constData(), reply.bytes.size(), 0,
               reinterpret_cast<const sockaddr*>(&client), length);
  }
}

QByteArray U16(quint16 value) {
  QByteArray bytes(2, '\0');
  bytes[0] = char(value >> 8);
  bytes[1] = char(value & 0xFF);
  return bytes;
}

// "a.b" becomes 1 'a' 1 'b' 0. Empty labels are dropped, so an empty name gives the single zero of
// the root.
QByteArray WireName(const QByteArray& dotted) {
  QByteArray wire;
  for (const QByteArray& label : dotted.split('.'))
    if (!label.isEmpty()) wire += char(label.size()) + label;
  return wire + '\0';
}

QByteArray Record(const QByteArray& owner, quint16 type, const QByteArray& data, quint16 recordClass) {
  return owner + U16(type) + U16(recordClass) + QByteArray("\0\0\x0e\x10", 4) + U16(quint16(data.size())) + data;
}

// The record count is the list's size, whatever the entries hold. An rcode of 3 makes the flags
// 0x8183.
QByteArray AnswerTo(const QByteArray& query, const QList<QByteArray>& records, quint16 rcode, quint16 extraFlags) {
  QByteArray answer = query.left(2) + U16(0x8180 | extraFlags | rcode) + U16(1) + U16(quint16(records.size())) + U16(0) + U16(0);
  answer += query.mid(12);
  for (const QByteArray& record : records) answer += record;
  return answer;
}

}  // namespace qyl::test
