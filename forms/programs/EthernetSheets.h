// What the Ethernet page's sheets share: Enter in an edit, the port edits' commit, and the
// resolver that asks the PC's DNS server.
#pragma once

class QLineEdit;
class TMsBaseData;
class TPageHost;
namespace qyl {
class DnsResolver;
}

namespace qyl::programs {

// Enter in the edit moves the focus on, as Tab does.
void MoveOnWithEnter(QLineEdit& edit);
// The port typed into `edit` is written to `port` when it lies within 1..65535 and differs from
// it; anything else shows the port again.
void CommitPort(QLineEdit& edit, TMsBaseData& port);
// The page host's resolver, set to ask the PC's DNS server; none while the PC is off line or
// names no server.
qyl::DnsResolver* PcDnsResolver(TPageHost& host);

}  // namespace qyl::programs
