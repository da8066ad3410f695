// The Ethernet module page (TabEthernet): its general sheet (DHCP, speed, duplex, the module's
// addresses, the sensor kinds that send alarm mails), its e-mail sheet (mail on or off, sender,
// recipients, SMTP server, authentication, the test mail) and its contents sheet (subjects and
// texts of the alarm mails). Flags bits and alarm kinds are written at every change; the rest
// when its sheet is stored. An edited control stays yellow until its sheet is stored or filled.
#pragma once

#include <memory>

#include "forms/common/TDevicePage.h"

namespace Ui {
class TEthernetGeneral;
class TEthernetMail;
class TEthernetContents;
}  // namespace Ui
namespace qyl {
class DnsResolver;
struct DnsAnswer;
}  // namespace qyl
class QLineEdit;
class QPlainTextEdit;
class TIpAddressEdit;
class TMsBaseData;
class TPageControl;

class TEthernetPage : public TDevicePage {
  Q_OBJECT

 public:
  // Fills the sheets TabImpostazioniEthernet, TabEMail and TabContenutoMail of `pages`.
  TEthernetPage(TPageHost& host, TNauriDataModule& dataModule, TPageControl& pages);
  ~TEthernetPage() override;

  Ui::TEthernetGeneral& General() { return *general_; }
  Ui::TEthernetMail& Mail() { return *mail_; }
  Ui::TEthernetContents& Contents() { return *contents_; }

  // Chooses the sheets the module offers and fills the general sheet; Filled follows. False, with
  // nothing changed, unless the module is there and its last status poll answered.
  bool ActionEthernetExecute();
  bool OpenFirst() override { return ActionEthernetExecute(); }
  bool IsOffered(int) const override;

  void TabImpostazioniEthernetShow();
  void ComboDHCPChange();
  void ComboVelocitaChange();
  void ComboDuplexChange();
  void EnableStaticIpEdits();
  void CheckAllarmeTemperaturaClick(QObject* sender);
  void ActionMemorizzaGeneraliExecute();

  void TabEMailShow();
  void ComboMailChange();
  void CheckAutenticazioneSMTPClick();
  void ButtonDNSResolveClick();
  void ActionInserisciDestinatarioExecute();
  void ActionModificaDestinatarioExecute();
  void ActionEliminaDestinatarioExecute();
  void ActionMemorizzaIndirizziExecute();
  void ButtonTestMailClick();

  void TabContenutoMailShow();
  void ActionMemorizzaContenutiExecute();
  void StuffMailLines(QPlainTextEdit& memo);
  void UnstuffMailLines(QPlainTextEdit& memo);

 signals:
  // The page has been filled on opening; the other sheets fill themselves from here.
  void Filled();

 private:
  // The module is there and its last status poll answered.
  bool IsModuleAvailable();
  bool HasItem(const char* name) const;
  // Sets or clears one bit of Flags and writes it.
  void WriteFlagsBit(int bit, bool on);
  // The item's four octets into the edit; the edit's four octets into the item in one write.
  void ShowAddress(TIpAddressEdit& edit, const char* item);
  void StoreAddress(const TIpAddressEdit& edit, const char* item);
  // EditPortaSMTP stored with the e-mail sheet: a port within 1..65535 is written when it
  // changed, anything else is put back to the module's.
  void CommitSmtpPort();
  QString RecipientsText() const;
  void ShowServerName(const QString& name);
  // Asks the resolver for the name of the SMTP server's address (TEthernetPageDns.cpp).
  void LookUpServerName();
  void ShowError(int text, int caption) const;
  void ShowMemo(QPlainTextEdit& memo, const QString& text);
  void StoreSubject(QLineEdit& edit, int field);
  void StoreMemo(QPlainTextEdit& memo, int field);
  void ServerAddressFound(const QString& name, const qyl::DnsAnswer& answer);

  TPageControl& pages_;
  std::unique_ptr<Ui::TEthernetGeneral> general_;
  std::unique_ptr<Ui::TEthernetMail> mail_;
  std::unique_ptr<Ui::TEthernetContents> contents_;
  int serverLookup_ = 0;  // the latest name lookup of the SMTP server's address
};
