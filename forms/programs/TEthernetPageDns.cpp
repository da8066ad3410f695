// The Ethernet page's use of the DNS resolver: the SMTP server's name while the e-mail sheet
// fills, and its address found from its name.
#include "forms/programs/TEthernetPage.h"

#include <QLabel>
#include <QPushButton>

#include "controls/TIpAddressEdit.h"
#include "datamodule/TNauriDataModule.h"
#include "dns/DnsResolver.h"
#include "forms/programs/EditorMarks.h"
#include "forms/programs/EthernetSheets.h"
#include "prompt/PromptService.h"
#include "ui_TEthernetMail.h"

namespace {

enum Text { txResolveCaption = 525, txServerNameInvalid = 549, txDnsFailed = 550, txServerNamePrompt = 551 };

}  // namespace

// The server's name, when its address has one; a later filling takes over.
void TEthernetPage::LookUpServerName() {
  qyl::DnsResolver* resolver = qyl::programs::PcDnsResolver(Host());
  if (!resolver) return;
  Ui::TEthernetMail& m = Mail();
  m.ButtonDNSResolve->setEnabled(true);
  if (m.EditSMTPAddress->IsZero()) return;
  const int lookup = ++serverLookup_;
  connect(resolver->Query(m.EditSMTPAddress->text(), qyl::DnsType::PTR), &qyl::DnsQuery::Finished, this,
          [this, lookup](const qyl::DnsAnswer& answer) {
            if (lookup != serverLookup_ || answer.outcome != qyl::DnsOutcome::Answered) return;
            for (const QString& name : qyl::PointerNames(answer.records)) ShowServerName(name);
          });
}

void TEthernetPage::ButtonDNSResolveClick() {
  QString name = mail_->LabelNomeServer->text();
  if (!qyl::Prompt().AskText(Text(txResolveCaption), Text(txServerNamePrompt), name)) return;
  name = name.trimmed();
  if (name.isEmpty() || !name.contains(QLatin1Char('.'))) {
    ShowError(txServerNameInvalid, txResolveCaption);
    return;
  }
  qyl::DnsResolver* resolver = qyl::programs::PcDnsResolver(Host());
  if (!resolver) {
    ShowError(txDnsFailed, txResolveCaption);
    return;
  }
  // One lookup at a time: the button waits for the answer.
  mail_->ButtonDNSResolve->setEnabled(false);
  connect(resolver->Query(name, qyl::DnsType::A), &qyl::DnsQuery::Finished, this,
          [this, name](const qyl::DnsAnswer& answer) { ServerAddressFound(name, answer); });
}

void TEthernetPage::ServerAddressFound(const QString& name, const qyl::DnsAnswer& answer) {
  mail_->ButtonDNSResolve->setEnabled(true);
  if (answer.outcome == qyl::DnsOutcome::Failed) {
    ShowError(txDnsFailed, txResolveCaption);
    return;
  }
  const std::optional<QString> address = qyl::AddressOf(name, answer.records);
  if (answer.outcome != qyl::DnsOutcome::Answered || !address) {
    ShowError(txServerNameInvalid, txResolveCaption);
    return;
  }
  mail_->EditSMTPAddress->setText(*address);
  qyl::programs::PaintFace(*mail_->EditSMTPAddress, qyl::forms::clYellow);
  ShowServerName(name);
}
