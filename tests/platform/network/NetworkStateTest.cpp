// The PC's DNS server and on-line state read from resolver and route files of the test's own.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "network/NetworkState.h"

namespace {

class NetworkStateTest : public ::testing::Test {
 protected:
  // Returns the path so calls can be nested in a constructor's arguments. Opening truncates, so
  // table rows can reuse a name, and the file is closed on return, which flushes it before it is
  // read.
  QString Write(const char* name, const QByteArray& contents) {
    const QString path = folder.filePath(QString::fromLatin1(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
    return path;
  }
  QTemporaryDir folder;
};

TEST_F(NetworkStateTest, TheFirstIPv4NameServerThatIsNoLocalStub) {
  const struct {
    QByteArray resolv, upstream;
    std::optional<QString> server;
  } cases[] = {
      {"# generated\nsearch lan\nnameserver 192.168.1.1\nnameserver 8.8.8.8\n", "", QStringLiteral("192.168.1.1")},
      {"nameserver 127.0.0.53\noptions edns0\n", "nameserver 10.0.0.2\n", QStringLiteral("10.0.0.2")},
      {"nameserver ::1\nnameserver fe80::1\n  nameserver   172.16.0.9  \n", "", QStringLiteral("172.16.0.9")},
      {"nameserver 127.0.0.1\n", "nameserver 127.0.0.53\n", std::nullopt},
      {"nameserver\nnameserver not-an-address\n", "", std::nullopt},
  };
  for (const auto& c : cases) {
    qyl::FileNetworkState state(Write("resolv.conf", c.resolv), Write("upstream.conf", c.upstream),
                                folder.filePath("missing"));
    EXPECT_EQ(state.DnsServerAddress(), c.server) << c.resolv.toStdString();
  }
  // Missing files mean no server, not an error.
  EXPECT_EQ(qyl::FileNetworkState(folder.filePath("none"), folder.filePath("none")).DnsServerAddress(), std::nullopt);
}

// Needs an all-zero destination and the lowest flag bit, which means up. 0003 has it and 0002 does
// not; the 0001 row is up but leads to a particular network.
TEST_F(NetworkStateTest, OnLineWithADefaultRouteThatIsUp) {
  const QByteArray heading = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
  const struct {
    QByteArray routes;
    bool online;
  } cases[] = {
      {heading + "eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n", true},
      {heading + "eth0\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n", false},
      {heading + "eth0\t00000000\t0101A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n", false},  // not up
      {heading, false},
      {"", false},
  };
  for (const auto& c : cases) {
    qyl::FileNetworkState state(folder.filePath("none"), folder.filePath("none"), Write("route", c.routes));
    EXPECT_EQ(state.IsOnLine(), c.online) << c.routes.toStdString();
  }
  // A missing route file counts as off line.
  EXPECT_FALSE(qyl::FileNetworkState(folder.filePath("none"), folder.filePath("none"), folder.filePath("none")).IsOnLine());
}

}  // namespace
