// The PC's network state as the Ethernet module's pages ask for it: the DNS server the system
// resolves through and whether it is on line. The program uses the system's; tests install one
// that reads files of their own.
#pragma once

#include <QString>
#include <optional>

namespace qyl {

class NetworkState {
 public:
  virtual ~NetworkState() = default;
  // The first IPv4 name server, none when the system names none.
  virtual std::optional<QString> DnsServerAddress() = 0;
  // The kernel routes somewhere by default.
  virtual bool IsOnLine() = 0;
};

// Reads the resolver's configuration and the kernel's IPv4 route table. A name server on a
// loopback address is a local stub resolver: the servers it forwards to are in `upstreamConf`.
class FileNetworkState final : public NetworkState {
 public:
  explicit FileNetworkState(QString resolvConf = QStringLiteral("/etc/resolv.conf"),
                            QString upstreamConf = QStringLiteral("/run/systemd/resolve/resolv.conf"),
                            QString routeTable = QStringLiteral("/proc/net/route"));
  std::optional<QString> DnsServerAddress() override;
  bool IsOnLine() override;

 private:
  QString resolvConf_;
  QString upstreamConf_;
  QString routeTable_;
};

// The state in use: the one installed last, else the system's files.
NetworkState& CurrentNetworkState();
// Installs a state (not owned); null goes back to the system's.
void SetNetworkState(NetworkState* state);

}  // namespace qyl
