// The Ethernet module's time server (TabSNTP): the address of the SNTP server the module sets the
// system's clock from (0.0.0.0: no synchronisation), found by name through the PC's DNS server,
// and a test that asks the module for the time it got and sets the controller's clock to it.
#pragma once

#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "dns/DnsResolver.h"
#include "forms/common/TDevicePage.h"

namespace Ui {
class TEthernetTimeServerSheet;
}
class TMsBaseData;

class TEthernetTimeServerSheet : public TDevicePage {
  Q_OBJECT

 public:
  TEthernetTimeServerSheet(TPageHost& host, TNauriDataModule& dataModule, QWidget* place);
  ~TEthernetTimeServerSheet() override;

  Ui::TEthernetTimeServerSheet& Form() { return *ui_; }

  void CheckSyncSNTPClick();
  // Asks for a server name and looks its address up through the PC's DNS server.
  void ButtonDnsSNTPResolveClick();
  void ButtonTestSNTPClick();
  void ActionMemorizzaSNTPExecute();

 public slots:
  // Fills the sheet from the data module (TabSNTPShow); writes nothing.
  void FillSheet();

 private:
  TMsBaseData& IpSntp() const;
  // The answer to command 128 {0}; none when the module did not answer.
  std::optional<std::vector<uint8_t>> AskTimeServer();
  void ShowTestFailure(const char* code);
  // One lookup at a time: a new one drops the one still running.
  void Lookup(const QString& name, qyl::DnsType type, std::function<void(const qyl::DnsAnswer&)> done);
  void ShowServerName(const QString& name);
  void ShowFoundAddress(const QString& name, const QString& address);
  void ShowLookupError(int text);

  std::unique_ptr<Ui::TEthernetTimeServerSheet> ui_;
  QPointer<qyl::DnsQuery> lookup_;
};
