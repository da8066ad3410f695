/*
 * Gives the sheets their Enter key handling, port check and DNS lookup object, working directly on
 * the edits, data items and host passed in.
 */
#include "forms/programs/EthernetSheets.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QKeyEvent>
#include <QLineEdit>

#include "data/TMsBaseData.h"
#include "datamodule/ItemInt.h"
#include "datamodule/TNauriDataModule.h"
#include "dns/DnsResolver.h"
#include "forms/common/TPageHost.h"

namespace qyl::programs {
namespace {

constexpr int kHighestPort = 65535;

}  // namespace

void MoveOnWithEnter(QLineEdit& edit) {
  QObject::connect(&edit, &QLineEdit::returnPressed, &edit, [&edit] {
    // sendEvent delivers at once and takes no ownership, so the event can live on the stack.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(&edit, &tab);
  });
}

void CommitPort(QLineEdit& edit, TMsBaseData& port) {
  const int held = ItemInt(port.GetValue());
  bool number = false;
  // Text that is no number leaves the flag false; 70000 parses but fails the range, and both bring
  // back the held port.
  const int typed = edit.text().toInt(&number);
  if (number && typed >= 1 && typed <= kHighestPort) {
    if (typed != held) port.SetValue(typed);
  } else {
    edit.setText(QString::number(held));
  }
}

qyl::DnsResolver* PcDnsResolver(TPageHost& host) {
  QByteArray server;
  if (!TNauriDataModule::IsInternetConnected() || !TNauriDataModule::GetDnsServerAddress(server)) return nullptr;
  qyl::DnsResolver& resolver = host.Resolver();
  // Set on each call, so a changed server address takes effect.
  resolver.SetHost(QHostAddress(QString::fromLatin1(server)));
  return &resolver;
}

}  // namespace qyl::programs
