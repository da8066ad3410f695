// The Ethernet page's general, e-mail and contents sheets against the default installation's
// Ethernet module (address 7): what they show, what reaches the module when they change or are
// stored, the mail texts as the module's flash holds them afterwards, and the test mail.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "controls/TIpAddressEdit.h"
#include "data/TMsBaseData.h"
#include "datamodule/ItemCatalogue.h"
#include "dns/DnsResolver.h"
#include "forms/common/TColor.h"
#include "forms/common/TPageControl.h"
#include "forms/programs/EditorMarks.h"
#include "forms/programs/MailLines.h"
#include "forms/programs/TEthernetPage.h"
#include "network/NetworkState.h"
#include "tests/forms/support/PageFixture.h"
#include "tests/platform/dns/FakeDnsServer.h"
#include "ui_TEthernetContents.h"
#include "ui_TEthernetGeneral.h"
#include "ui_TEthernetMail.h"

namespace {

using qyl::forms::clWindow;
using qyl::forms::clYellow;
using qyl::programs::FaceColour;
using qyl::programs::SplitMailLines;

constexpr uint8_t kEthernet = 7;
// The module's item codes.
constexpr int kMACAddress = 1, kIPAddress = 2, kIPSubnetMask = 3, kIPGateway = 4;

// Indexes of the module's mail texts, as passed to ReadMailText and WriteMailText and used in
// MailTexts. Their order is part of that interface and must not change.
enum MailField { kSender = 0, kRecipients, kStartSubject, kEndSubject, kStartText, kEndText, kUserName, kPassword };

class EthernetPageTest : public qyl::test::PageFixture {
 protected:
  // The profile is named in the constructor so that it is set before Open() calls Start().
  EthernetPageTest() { profileName = "default"; }

  // The Ethernet module's items in the profile, changed before the connection.
  void Open(const std::function<void(qyl::sim::SimDevice&)>& changeModule = {}) {
    // The module is changed while the simulated installation is being set up, because the program
    // learns which items a module has when it connects. An empty function leaves the profile as it
    // is.
    Start([&changeModule](qyl::sim::SimInstallation& system) {
      for (qyl::sim::SimDevice& device : system.devices)
        if (device.address == kEthernet && changeModule) changeModule(device);
    });
    pages = new TPageControl(place.get());
    // The page control gets its six sheets under the object names by which Sheet() finds them, as
    // the main form would provide them.
    for (const char* name : {"TabImpostazioniEthernet", "TabEMail", "TabContenutoMail", "TabMailPeriodica",
                             "TabFileSystem", "TabSNTP"}) {
      auto* sheet = new QWidget;
      sheet->setObjectName(QLatin1String(name));
      pages->addTab(sheet, QLatin1String(name));
    }
    page = new TEthernetPage(host, *module, *pages);
    page->ActionEthernetExecute();
    // This check also empties the trace, so a test starts with no writes pending.
    EXPECT_EQ(Writes(), Lines({})) << "filling writes nothing";
  }

  static void RemoveItem(qyl::sim::SimDevice& device, const char* name) {
    // Makes the module look like one that does not offer the item. An unknown name removes
    // nothing.
    std::erase_if(device.items, [name](const qyl::sim::SimItem& item) { return item.name == name; });
  }
  static void SetItem(qyl::sim::SimDevice& device, const char* name, qyl::sim::Bytes contents) {
    for (qyl::sim::SimItem& item : device.items)
      if (item.name == name) item.contents = std::move(contents);
  }
  static std::vector<std::string> Lines(std::initializer_list<const char*> lines) { return {lines.begin(), lines.end()}; }

  // Mail texts as if the module held them, without a trace of their writing.
  void HoldMailText(int field, const QString& text) {
    // The sheets read these texts when they are filled, so call this before ShowSheet() or the
    // edits still show the old text.
    module->WriteMailText(field, text);
    trace->Skip();
  }
  QWidget* Sheet(const char* name) { return pages->findChild<QWidget*>(QLatin1String(name)); }
  // Changing the current sheet makes the page fill it. The check empties the trace as well, so the
  // next Writes() holds just what the test does on the sheet.
  void ShowSheet(const char* name) {
    pages->setCurrentWidget(Sheet(name));
    EXPECT_EQ(Writes(), Lines({})) << "filling writes nothing";
  }
  Ui::TEthernetGeneral& General() { return page->General(); }
  Ui::TEthernetMail& Mail() { return page->Mail(); }
  Ui::TEthernetContents& Contents() { return page->Contents(); }
  // Without any message the result is an empty string, so a missing message fails a comparison
  // instead of reading from an empty list.
  QString LastMessage() const { return prompt.Messages().isEmpty() ? QString() : prompt.Messages().constLast().text; }

  TPageControl* pages = nullptr;
  TEthernetPage* page = nullptr;  // owned by its sheet
};

TEST_F(EthernetPageTest, OpeningShowsTheSheetsTheModuleOffersAndFillsTheGeneralSheet) {
  // 0x06 has bits 1 and 2 set and bits 0 and 3 clear, which gives every combo checked below its
  // item 1.
  Open([](qyl::sim::SimDevice& device) { SetItem(device, "Flags", {0x06}); });
  EXPECT_TRUE(pages->TabVisible(Sheet("TabMailPeriodica")));
  EXPECT_FALSE(pages->TabVisible(Sheet("TabSNTP")));
  EXPECT_EQ(pages->currentWidget(), Sheet("TabImpostazioniEthernet"));
  EXPECT_EQ(host.pageButtons, std::vector<int>{1008});

  // Bit 0 clear: DHCP on; bits 1 and 2: 100 Mbit/s, full duplex.
  EXPECT_EQ(General().ComboDHCP->currentIndex(), 1);
  EXPECT_EQ(General().ComboVelocita->currentIndex(), 1);
  EXPECT_EQ(General().ComboDuplex->currentIndex(), 1);
  // With DHCP on the address cannot be edited, but the edits still show what the module holds.
  EXPECT_FALSE(General().EditIPAddress->isEnabled());
  EXPECT_EQ(General().EditIPAddress->text(), "192.168.1.50");
  EXPECT_EQ(General().EditSubnetMask->text(), "255.255.255.0");
  EXPECT_EQ(General().EditGateway->text(), "192.168.1.1");
  const QStringList mac{General().EditMAC1->text(), General().EditMAC2->text(), General().EditMAC3->text(),
                        General().EditMAC4->text(), General().EditMAC5->text(), General().EditMAC6->text()};
  EXPECT_EQ(mac, QStringList({"02", "00", "00", "12", "34", "56"}));
  ShowSheet("TabEMail");
  EXPECT_EQ(Mail().ComboMail->currentIndex(), 1) << "bit 3 clear: mail on";
}

TEST_F(EthernetPageTest, AModuleWithoutPeriodicMailHidesItsSheetAndAFailedPollKeepsThePageShut) {
  Open([](qyl::sim::SimDevice& device) { RemoveItem(device, "PeriodicMailData"); });
  EXPECT_FALSE(pages->TabVisible(Sheet("TabMailPeriodica")));

  module->EthernetStatusFailed = true;
  // A successful opening goes to the general sheet, so another sheet is chosen first: if the
  // failed poll let the page open, the current sheet would change.
  pages->setCurrentWidget(Sheet("TabEMail"));
  QSignalSpy filled(page, &TEthernetPage::Filled);
  page->ActionEthernetExecute();
  EXPECT_EQ(filled.count(), 0);
  EXPECT_EQ(pages->currentWidget(), Sheet("TabEMail"));
}

// The cases build on one another from 6: DHCP off sets bit 0 (7), the lower speed clears bit 1
// (5), half duplex clears bit 2 (1), mail off sets bit 3 (9) and DHCP on clears bit 0 again (8). A
// combo that wrote more than its own bit, or started from an old value, would break the chain.
TEST_F(EthernetPageTest, EachComboWritesItsFlagsBitAtOnce) {
  Open([](qyl::sim::SimDevice& device) { SetItem(device, "Flags", {0x06}); });
  struct Case {
    QComboBox* combo;
    int item;
    const char* written;
  };
  ShowSheet("TabEMail");
  for (const Case& c : {Case{General().ComboDHCP, 0, "EthernetModule Flags=7"},
                        Case{General().ComboVelocita, 0, "EthernetModule Flags=5"},
                        Case{General().ComboDuplex, 0, "EthernetModule Flags=1"},
                        Case{Mail().ComboMail, 0, "EthernetModule Flags=9"},
                        Case{General().ComboDHCP, 1, "EthernetModule Flags=8"}}) {
    c.combo->setCurrentIndex(c.item);
    // Qt emits activated for a choice by the user and not for setCurrentIndex, so the test emits
    // it itself.
    emit c.combo->activated(c.item);
    EXPECT_EQ(Writes(), Lines({c.written})) << c.combo->objectName().toStdString();
  }
  EXPECT_FALSE(General().EditGateway->isEnabled()) << "DHCP on again";
  General().ComboDHCP->setCurrentIndex(0);
  emit General().ComboDHCP->activated(0);
  EXPECT_TRUE(General().EditIPAddress->isEnabled());
  EXPECT_TRUE(General().EditSubnetMask->isEnabled());
  EXPECT_TRUE(General().EditGateway->isEnabled());
}

TEST_F(EthernetPageTest, AnAlarmBoxWritesOnlyItsOwnBit) {
  Open();
  // Redox is bit 3 and flooding is bit 7, so the values run 8, then 8 + 128 = 136, and 128 once
  // redox is cleared again.
  const std::pair<QCheckBox*, const char*> cases[] = {
      {General().CheckAllarmeRedox, "MainUnit TipiSensoriPerMail[0]=8"},
      {General().CheckAllarmeAllagamento, "MainUnit TipiSensoriPerMail[0]=136"},
      {General().CheckAllarmeRedox, "MainUnit TipiSensoriPerMail[0]=128"}};
  for (const auto& [box, written] : cases) {
    box->click();
    EXPECT_EQ(Writes(), Lines({written})) << box->objectName().toStdString();
  }
  // Filling the sheet again sets the boxes from the stored value, which shows that the bits are
  // read the way they were written.
  page->TabImpostazioniEthernetShow();
  EXPECT_TRUE(General().CheckAllarmeAllagamento->isChecked());
  EXPECT_FALSE(General().CheckAllarmeRedox->isChecked());
  EXPECT_FALSE(General().CheckAllarmeTemperatura->isChecked());
}

TEST_F(EthernetPageTest, StoringTheGeneralSheetWritesEachAddressOnceFirstOctetFirst) {
  Open();
  // The length of the log before the store, so that the requests made while connecting and filling
  // are left out below.
  const size_t before = engine->RequestLog().size();
  General().EditIPAddress->setText("192.168.1.20");
  // setText does not emit textEdited, and it is this signal that makes the page mark the edit as
  // changed.
  emit General().EditIPAddress->textEdited(General().EditIPAddress->text());
  General().EditMAC6->setText("a7");
  emit General().EditMAC6->textEdited(General().EditMAC6->text());
  EXPECT_EQ(FaceColour(*General().EditIPAddress), clYellow);
  EXPECT_EQ(General().EditMAC6->text(), "A7") << "hexadecimal digits in upper case";
  General().ActionMemorizzaGenerali->trigger();
  // The trace names just the elements whose value changed: the last octet from 50 to 20 and the
  // last MAC byte from 0x56 to 0xA7 = 167.
  EXPECT_EQ(Writes(), Lines({"EthernetModule IPAddress[3]=20", "EthernetModule MACAddress[5]=167"}));
  EXPECT_EQ(engine->ItemContents(kEthernet, kIPAddress), (qyl::sim::Bytes{192, 168, 1, 20}));
  // Each item in one write of its whole vector, whatever changed, in the order of the sheet.
  std::vector<int> written;
  const std::vector<qyl::sim::SimRequest> log = engine->RequestLog();
  // Requests to other devices and those without an item code are passed over. What remains is the
  // order in which the items went out, including the mask and the gateway, which had not changed.
  for (size_t i = before; i < log.size(); ++i)
    if (log[i].device == kEthernet && log[i].item >= 0) written.push_back(log[i].item);
  EXPECT_EQ(written, (std::vector<int>{kIPAddress, kIPSubnetMask, kIPGateway, kMACAddress}));
  // After the store the edited fields have the same colour as fields nobody touched, so the change
  // mark is gone.
  EXPECT_EQ(FaceColour(*General().EditIPAddress), FaceColour(*General().EditGateway));
  EXPECT_EQ(FaceColour(*General().EditMAC6), FaceColour(*General().EditMAC1));
}

TEST_F(EthernetPageTest, AnInvalidSenderOrRecipientStoresNothing) {
  Open();
  // The middle recipient is wrong throughout, so the first case, in which the sender is wrong too,
  // shows that the sender is checked first.
  HoldMailText(kRecipients, "ok@example.com\r\nnot-an-address\r\nother@example.com");
  struct Case {
    const char* sender;
    int message;
    int selectedRow;  // -1: the sender edit has the problem
  };
  // A carriage return after a valid sender is no reason to refuse it, so the second case gets as
  // far as the recipients and reports those.
  for (const Case& c : {Case{"bad address", 552, -1}, Case{"me@example.com\r", 554, 1}}) {
    ShowSheet("TabEMail");
    Mail().EditMittente->setText(QString::fromLatin1(c.sender));
    Mail().ActionMemorizzaIndirizzi->trigger();
    EXPECT_EQ(LastMessage(), Text(c.message)) << c.sender;
    EXPECT_EQ(prompt.Messages().constLast().caption, Text(553));
    EXPECT_EQ(Writes(), Lines({})) << c.sender;
    if (c.selectedRow < 0) continue;
    // The page selects the recipient it refused, row 1, so that the user sees which one to
    // correct.
    const QList<QListWidgetItem*> selected = Mail().ListDestinatariMail->selectedItems();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(Mail().ListDestinatariMail->row(selected.front()), c.selectedRow);
  }
  EXPECT_EQ(module->ReadMailText(kSender), "") << "the flash holds no sender";
}

TEST_F(EthernetPageTest, StoringTheMailSettingsWritesTheServerAndTheTextsAsTheModuleKeepsThem) {
  Open();
  // The text ends in an empty line and a line of blanks, to show that such lines neither become
  // recipients nor come back when the list is stored.
  HoldMailText(kRecipients, "first@example.com\r\nsecond@example.com\r\n\r\n  \r\n");
  HoldMailText(kUserName, "old user");
  HoldMailText(kPassword, "old secret");
  ShowSheet("TabEMail");
  ASSERT_EQ(Mail().ListDestinatariMail->count(), 2) << "trailing empty lines are no recipients";
  // The module has no flag for authentication in this test: the box is checked because a user name
  // and a password are held.
  EXPECT_TRUE(Mail().CheckAutenticazioneSMTP->isChecked());
  // isVisibleTo asks whether the edit would be seen if its window were shown, so the check works
  // without a visible window.
  EXPECT_TRUE(Mail().EditUserName->isVisibleTo(Mail().EditUserName->window()));
  EXPECT_EQ(Mail().EditPassword->echoMode(), QLineEdit::Password);

  Mail().EditMittente->setText("controller@example.com");
  Mail().EditSMTPAddress->setText("10.0.0.25");
  Mail().CheckAutenticazioneSMTP->click();
  EXPECT_FALSE(Mail().EditUserName->isVisibleTo(Mail().EditUserName->window()));
  EXPECT_EQ(qyl::programs::CaptionColour(*Mail().CheckAutenticazioneSMTP), clYellow);
  Mail().ActionMemorizzaIndirizzi->trigger();
  EXPECT_EQ(Writes(), Lines({"EthernetModule IPSMTP[0]=10", "EthernetModule IPSMTP[3]=25"})) << "the port is unchanged";
  EXPECT_EQ(module->ReadMailText(kSender), "controller@example.com");
  EXPECT_EQ(module->MailTexts[kRecipients], "first@example.com\r\nsecond@example.com");
  EXPECT_EQ(SplitMailLines(module->ReadMailText(kRecipients).trimmed()), QStringList({"first@example.com", "second@example.com"}));
  // Storing with the box cleared empties both texts in the module, and for that reason the box is
  // still clear when the sheet is filled again.
  EXPECT_EQ(module->ReadMailText(kUserName), "");
  EXPECT_EQ(module->ReadMailText(kPassword), "");
  // Filled again from what was stored.
  EXPECT_FALSE(Mail().CheckAutenticazioneSMTP->isChecked());
  EXPECT_EQ(Mail().EditSMTPAddress->text(), "10.0.0.25");
}

TEST_F(EthernetPageTest, TheSmtpPortIsWrittenWithTheSheetsStoreWithinItsRange) {
  Open();
  // With no recipients the store depends on the sender alone, which this test makes wrong first
  // and valid later.
  HoldMailText(kRecipients, "");
  ShowSheet("TabEMail");
  QLineEdit& port = *Mail().EditPortaSMTP;
  EXPECT_TRUE(port.isEnabled());
  EXPECT_EQ(port.text(), "25");
  // Stands in for a user who types a port and leaves the edit: setText emits neither of the two
  // signals.
  const auto type = [&port](const char* text) {
    port.setText(QString::fromLatin1(text));
    emit port.textEdited(port.text());
    emit port.editingFinished();
  };
  type("8080");
  EXPECT_EQ(Writes(), Lines({})) << "leaving the edit writes nothing";
  EXPECT_EQ(FaceColour(port), clYellow);
  // A refused sender holds back the whole sheet, port included, and the typed port stays in the
  // edit for the next try.
  Mail().EditMittente->setText("bad address");
  Mail().ActionMemorizzaIndirizzi->trigger();
  EXPECT_EQ(Writes(), Lines({})) << "a refused store writes nothing";
  EXPECT_EQ(port.text(), "8080");

  struct Case {
    const char* typed;
    const char* shown;
    std::vector<std::string> written;
  };
  // The cases run in order against the port stored last. 8080 replaces 25 and is written; the same
  // value again is not. 0 lies below the range and an empty edit has no number, so both bring back
  // 8080 without a write. 587 shows that storing still works after the refusals.
  for (const Case& c : {Case{"8080", "8080", Lines({"EthernetModule SMTPPort=8080"})},
                        Case{"8080", "8080", Lines({})}, Case{"0", "8080", Lines({})},
                        Case{"", "8080", Lines({})}, Case{"587", "587", Lines({"EthernetModule SMTPPort=587"})}}) {
    type(c.typed);
    // A valid sender is needed each time, or the store would be refused before the port is looked
    // at.
    Mail().EditMittente->setText("controller@example.com");
    Mail().ActionMemorizzaIndirizzi->trigger();
    EXPECT_EQ(Writes(), c.written) << c.typed;
    EXPECT_EQ(port.text(), c.shown) << c.typed;
    EXPECT_NE(FaceColour(port), clYellow) << c.typed;
  }
}

TEST_F(EthernetPageTest, AModuleWithoutSmtpPortShowsPort25AndNeverWritesIt) {
  Open([](qyl::sim::SimDevice& device) { RemoveItem(device, "SMTPPort"); });
  HoldMailText(kRecipients, "");
  ShowSheet("TabEMail");
  // 25 is the usual SMTP port and is shown in place of the missing item; edit and label are
  // disabled because there is nowhere to store another value.
  EXPECT_EQ(Mail().EditPortaSMTP->text(), "25");
  EXPECT_FALSE(Mail().EditPortaSMTP->isEnabled());
  EXPECT_FALSE(Mail().LabelPortaSMTP->isEnabled());
  Mail().EditMittente->setText("controller@example.com");
  Mail().ActionMemorizzaIndirizzi->trigger();
  // Storing may write other items, so the lines are searched for the port and not expected to be
  // empty.
  for (const std::string& line : Writes()) EXPECT_EQ(line.find("SMTPPort"), std::string::npos) << line;
}

TEST_F(EthernetPageTest, RecipientsAreAddedModifiedAndDeletedWithinTheirLimits) {
  Open();
  ShowSheet("TabEMail");
  QListWidget& list = *Mail().ListDestinatariMail;
  prompt.QueueText("  ");
  Mail().ActionInserisciDestinatario->trigger();
  EXPECT_EQ(list.count(), 0) << "a blank answer adds nothing";
  // Fills the list to its limit of 20. Each addition selects the new recipient and drops the
  // previous selection, so a single item is selected afterwards.
  for (int n = 1; n <= 20; ++n) {
    prompt.QueueText(QStringLiteral("r%1@example.com").arg(n));
    Mail().ActionInserisciDestinatario->trigger();
  }
  // The number of questions asked so far. It must stay the same when an action is refused without
  // asking, here for the 21st recipient and below for a double selection.
  const auto asked = prompt.TextInputs().size();
  Mail().ActionInserisciDestinatario->trigger();
  EXPECT_EQ(prompt.TextInputs().size(), asked) << "a 21st is not even asked for";
  EXPECT_EQ(list.count(), 20);
  EXPECT_EQ(list.selectedItems().size(), 1);
  EXPECT_EQ(list.selectedItems().front()->text(), "r20@example.com");
  EXPECT_EQ(FaceColour(list), clYellow);

  // The list allows several selected items: r4 joins r20, which the last addition left selected.
  // Modifying needs exactly one, so r20 is then deselected.
  list.item(3)->setSelected(true);
  Mail().ActionModificaDestinatario->trigger();
  EXPECT_EQ(prompt.TextInputs().size(), asked) << "two selected: nothing to modify";
  list.item(19)->setSelected(false);
  prompt.QueueText("changed@example.com");
  Mail().ActionModificaDestinatario->trigger();
  EXPECT_EQ(prompt.TextInputs().constLast().value, "r4@example.com");
  EXPECT_EQ(list.item(3)->text(), "changed@example.com");

  // Row 3 is still selected from the change, so rows 3 and 5 go together with one question. 20 - 2
  // = 18 remain, and r5 moves up from row 4 to row 3.
  list.item(5)->setSelected(true);
  prompt.QueueAnswer(qyl::pbYes);
  Mail().ActionEliminaDestinatario->trigger();
  EXPECT_EQ(prompt.Questions().constLast().text, Text(557));
  EXPECT_EQ(list.count(), 18);
  EXPECT_EQ(list.item(3)->text(), "r5@example.com");
  EXPECT_EQ(Writes(), Lines({})) << "the list is written when stored";
}

TEST_F(EthernetPageTest, MailTextsAreStoredDotStuffedOnOneLineAndShownAsTyped) {
  Open();
  ShowSheet("TabContenutoMail");
  // A subject is one line in a mail, so the line break is taken out and its two halves run
  // together. Otherwise the second half would become a header line of its own.
  Contents().EditOggettoInizio->setText("Alarm\r\nBcc: someone@example.com");
  // Covers three changes at once: the leading dot is doubled, the blanks at the end of the first
  // line go, and so do the empty lines at the end.
  Contents().MemoTestoInizio->setPlainText(".hidden line   \nsecond\n\n");
  EXPECT_EQ(FaceColour(*Contents().MemoTestoInizio), clYellow);
  Contents().EditOggettoFine->setText("All clear");
  Contents().MemoTestoFine->setPlainText("..two dots");
  // Storing twice shows that showing the text undoes the stuffing exactly. If the memo kept the
  // doubled dot, the second store would add a third one.
  for (int round = 1; round <= 2; ++round) {
    Contents().ActionMemorizzaContenuti->trigger();
    EXPECT_EQ(module->ReadMailText(kStartSubject), "AlarmBcc: someone@example.com") << round;
    EXPECT_EQ(module->ReadMailText(kStartText), "..hidden line\r\nsecond") << round;
    EXPECT_EQ(module->ReadMailText(kEndSubject), "All clear") << round;
    EXPECT_EQ(module->ReadMailText(kEndText), "...two dots") << round;
    EXPECT_EQ(Contents().MemoTestoInizio->toPlainText(), ".hidden line\nsecond") << round;
    EXPECT_EQ(Contents().MemoTestoFine->toPlainText(), "..two dots") << round;
    EXPECT_EQ(FaceColour(*Contents().MemoTestoInizio), FaceColour(*Contents().EditOggettoFine));
  }
  // Fills the sheet once more on its own, so the text shown comes from the module and not from
  // what was left in the memo.
  page->TabContenutoMailShow();
  EXPECT_EQ(Contents().MemoTestoInizio->toPlainText(), ".hidden line\nsecond");
}

TEST(MailLinesTest, StuffingAndUnstuffing) {
  using namespace qyl::programs;
  struct Case {
    QString typed;
    QString stuffed;
    QString shown;  // the stored line shown again
  };
  // Just a dot in the first column is doubled, since in SMTP a line with a single dot ends the
  // mail. Blanks at the end are removed before that, so ".  " becomes "." and then "..". Showing
  // removes one dot and does not bring the blanks back, which is why shown can differ from typed.
  for (const Case& c : {Case{"plain", "plain", "plain"}, Case{".", "..", "."}, Case{"..", "...", ".."},
                        Case{" .not first", " .not first", " .not first"}, Case{"trailing \t", "trailing", "trailing"},
                        Case{".  ", "..", "."}, Case{"", "", ""}}) {
    EXPECT_EQ(StuffMailLines({c.typed}), QStringList{c.stuffed}) << c.typed.toStdString();
    EXPECT_EQ(UnstuffMailLines({c.stuffed}), QStringList{c.shown}) << c.typed.toStdString();
  }
  // Carriage return, line feed and tab are dropped without a blank in their place.
  EXPECT_EQ(OneLine("a\rb\nc\td"), "abcd");
  // The joined text is trimmed as a whole: empty lines at both ends go, and so does the blank
  // before the first word.
  EXPECT_EQ(JoinMailLines({"", " a", "b", "", ""}), "a\r\nb");
  // All three kinds of line end are understood, and a carriage return with its line feed counts as
  // one, so no empty line appears between a and b.
  EXPECT_EQ(SplitMailLines("a\r\nb\nc\rd"), QStringList({"a", "b", "c", "d"}));
}

// ---- the test mail ----

class TestMailTest : public EthernetPageTest {
 protected:
  // A test mail needs a recipient, or the click ends at once with message 647. The text is put in
  // the module before the sheet is shown, because the page goes by the list on the sheet.
  void OpenWithRecipient(const std::function<void(qyl::sim::SimDevice&)>& changeModule = {}) {
    Open(changeModule);
    HoldMailText(kRecipients, "someone@example.com");
    ShowSheet("TabEMail");
  }
  // The simulated module answers successive reads of TestMailStatus with these values in turn.
  void ScriptStatuses(std::deque<uint8_t> statuses) {
    engine->ChangeFaults(kEthernet, [&statuses](qyl::sim::SimFaults& f) { f.ethernet.testMailStatuses = statuses; });
  }
  // The requests the module took from the log's entry `from` on.
  int EthernetRequests(size_t from) {
    const std::vector<qyl::sim::SimRequest> log = engine->RequestLog();
    // The start is held to the length of the log, so the range cannot begin behind its end.
    return static_cast<int>(std::count_if(log.begin() + static_cast<std::ptrdiff_t>(std::min(from, log.size())), log.end(),
                                          [](const qyl::sim::SimRequest& request) { return request.device == kEthernet; }));
  }
};

TEST_F(TestMailTest, AnIdleModuleGetsCommand137WithoutDataAndThePageWaits) {
  OpenWithRecipient();
  ScriptStatuses({0});
  // Time passes between opening and click, so the stored tick can be told from one taken when the
  // page opened.
  clock.Advance(500);
  Mail().ButtonTestMail->click();
  EXPECT_EQ(Writes(), Lines({"EthernetModule command 137"}));
  // The tick marks the running test and the moment it began; 0 means that none is running, as the
  // tests below check.
  EXPECT_EQ(host.members.FTestMailTick, clock.TickMs());
  EXPECT_FALSE(Mail().ButtonTestMail->isEnabled());
  EXPECT_TRUE(Mail().LabelTestMail->isVisibleTo(Mail().LabelTestMail->window()));
  EXPECT_TRUE(prompt.Messages().isEmpty());

  // A click while it runs does nothing at all.
  const size_t before = engine->RequestLog().size();
  // The button is disabled while the page waits, and Qt ignores click() on a disabled button, so
  // the module gets no request at all.
  Mail().ButtonTestMail->click();
  EXPECT_EQ(EthernetRequests(before), 0);
}

TEST_F(TestMailTest, AMailBeingSentAlreadyIsWaitedForWithoutANewCommand) {
  OpenWithRecipient();
  // Status 1 means that a mail is on its way, so the page starts to wait without sending command
  // 137.
  ScriptStatuses({1, 2});
  Mail().ButtonTestMail->click();
  EXPECT_EQ(Writes(), Lines({}));
  EXPECT_NE(host.members.FTestMailTick, 0u);
  EXPECT_FALSE(Mail().ButtonTestMail->isEnabled());
  // The next read of the status gives the next scripted one.
  TMsBaseData* status = FindItem(*module->ModuloEthernet, "TestMailStatus");
  // Reading 2 here also shows that the click read the status just once: a second read would have
  // used up the value.
  ASSERT_TRUE(status->LoadCurrentDeviceData());
  EXPECT_EQ(status->GetValue(), 2);
}

TEST_F(TestMailTest, WithoutRecipientsOrWithoutAStatusTheOutcomeIsShownAtOnce) {
  OpenWithRecipient([](qyl::sim::SimDevice& device) { RemoveItem(device, "TestMailStatus"); });
  // Without the status item the page can send the command but cannot follow it, so it reports
  // message 648 at once and does not begin to wait.
  Mail().ButtonTestMail->click();
  EXPECT_EQ(Writes(), Lines({"EthernetModule command 137"}));
  ASSERT_EQ(LastMessage(), Text(648));
  EXPECT_EQ(prompt.Messages().constLast().caption, Text(645));
  EXPECT_EQ(host.members.FTestMailTick, 0u);
  EXPECT_TRUE(Mail().ButtonTestMail->isEnabled());

  // Clearing the list on the sheet is enough, without storing it: the page looks at the list
  // shown. This time no command is sent.
  Mail().ListDestinatariMail->clear();
  Mail().ButtonTestMail->click();
  EXPECT_EQ(LastMessage(), Text(647));
  EXPECT_EQ(prompt.Messages().constLast().icon, qyl::PromptIcon::Error);
  EXPECT_EQ(Writes(), Lines({}));
}

TEST_F(TestMailTest, ARefusedCommandIsReportedAndTheButtonStaysUsable) {
  OpenWithRecipient();
  engine->ChangeFaults(kEthernet, [](qyl::sim::SimFaults& f) {
    // Two, because the click makes two requests. With one, just the status read would fail and the
    // command would still be accepted.
    f.codeAnswers = 2;  // the status read and the command
  });
  Mail().ButtonTestMail->click();
  EXPECT_EQ(LastMessage(), Text(649));
  // The tick is still 0, so the page is not left waiting for a mail that was never started.
  EXPECT_EQ(host.members.FTestMailTick, 0u);
  EXPECT_TRUE(Mail().ButtonTestMail->isEnabled());
}

}  // namespace

// ---- the SMTP server's name and address through the DNS resolver ----

// A PC on line whose DNS server is the test's own.
class LocalNetwork final : public qyl::NetworkState {
 public:
  // The resolver takes the server's address from here, while the port, which the test server
  // chooses, is set on the resolver in OpenAsking().
  std::optional<QString> DnsServerAddress() override { return QStringLiteral("127.0.0.1"); }
  bool IsOnLine() override { return true; }
};

class ServerLookupTest : public EthernetPageTest {
 protected:
  // Set before a test opens the page, so that the resolver finds this network from its first
  // question on.
  void SetUp() override { qyl::SetNetworkState(&network); }
  void TearDown() override {
    // The network is a member of the test and ends with it, so the global pointer is cleared
    // first. The server goes last, after the base class has taken down what may still be asking
    // it.
    qyl::SetNetworkState(nullptr);
    EthernetPageTest::TearDown();
    server.reset();
  }
  // Opens the page with a resolver that asks a server answering with `answer`.
  void OpenAsking(qyl::test::FakeDnsServer::Answer answer, const qyl::sim::Bytes& smtpAddress = {0, 0, 0, 0}) {
    // The order matters: the server must run before its port is known, and the resolver needs the
    // port before the e-mail sheet is shown, because filling that sheet can itself start a lookup.
    server = std::make_unique<qyl::test::FakeDnsServer>(std::move(answer));
    Open([&smtpAddress](qyl::sim::SimDevice& device) { SetItem(device, "IPSMTP", smtpAddress); });
    host.Resolver().SetPort(server->Port());
    ShowSheet("TabEMail");
  }
  // Waits, as long as a loaded machine may need, for the lookup the button started.
  bool LookupEnded() {
    // The button is disabled while its lookup runs, so its being enabled again is the sign that
    // the answer, or the failure, has been dealt with.
    return QTest::qWaitFor([this] { return Mail().ButtonDNSResolve->isEnabled(); }, kGenerousMs);
  }

  // An upper limit and no delay: the wait ends as soon as its condition holds.
  static constexpr int kGenerousMs = 30000;
  LocalNetwork network;
  std::unique_ptr<qyl::test::FakeDnsServer> server;
};

TEST_F(ServerLookupTest, TheAskedNameGivesTheServersAddressOrTheReasonItDoesNot) {
  using namespace qyl::test;
  const QByteArray asked = WireName("mail.example.test"), target = WireName("smtp.example.test");
  // The length is given because the address contains zero bytes, at which a plain C string would
  // end.
  const QByteArray address("\x0A\x00\x00\x19", 4);  // 10.0.0.25
  int rcode = 0;
  QList<QByteArray> records;
  // The lambda holds records and rcode by reference, so one server serves all the cases: each sets
  // the two variables before it asks.
  OpenAsking([&](const QByteArray& query) { return QList<Reply>{{AnswerTo(query, records, rcode)}}; });
  struct Case {
    const char* what;
    QList<QByteArray> records;
    int rcode;
    int message;  // 0: found
  };
  // Record type 1 is an address and type 5 an alias. An alias is followed to its address within
  // the same answer; alone it gives no address and is reported like an unknown name (549).
  // Response code 3 means that the name does not exist, 5 that the server refuses, which has its
  // own message (550).
  for (const Case& c : {Case{"A", {Record(asked, 1, address)}, 0, 0},
                        Case{"CNAME to A", {Record(asked, 5, target), Record(target, 1, address)}, 0, 0},
                        Case{"lone CNAME", {Record(asked, 5, target)}, 0, 549}, Case{"name error", {}, 3, 549},
                        Case{"refused", {}, 5, 550}}) {
    records = c.records;
    rcode = c.rcode;
    page->TabEMailShow();
    const auto shown = prompt.Messages().size();
    // The blanks around the name must be gone before it is asked; the label checked below shows it
    // without them.
    prompt.QueueText(" mail.example.test ");
    Mail().ButtonDNSResolve->click();
    ASSERT_TRUE(LookupEnded()) << c.what;
    if (c.message) {
      ASSERT_EQ(prompt.Messages().size(), shown + 1) << c.what;
      EXPECT_EQ(LastMessage(), Text(c.message)) << c.what;
      EXPECT_EQ(prompt.Messages().constLast().caption, Text(525)) << c.what;
      EXPECT_EQ(Mail().EditSMTPAddress->text(), "0.0.0.0") << c.what;
      continue;
    }
    EXPECT_EQ(prompt.Messages().size(), shown) << c.what;
    EXPECT_EQ(Mail().EditSMTPAddress->text(), "10.0.0.25") << c.what;
    EXPECT_EQ(FaceColour(*Mail().EditSMTPAddress), clYellow) << c.what;
    EXPECT_EQ(Mail().LabelNomeServer->text(), "mail.example.test") << c.what;
  }
  EXPECT_EQ(prompt.TextInputs().constLast().caption, Text(525));
  EXPECT_EQ(prompt.TextInputs().constLast().prompt, Text(551));

  const auto queries = server->Queries().size();
  prompt.QueueText("localhost");
  // There is no wait here: the name is refused before any query, so the message is there as soon
  // as the click returns.
  Mail().ButtonDNSResolve->click();
  EXPECT_EQ(LastMessage(), Text(549)) << "a name without a dot is not asked";
  EXPECT_EQ(server->Queries().size(), queries);
  EXPECT_EQ(Writes(), Lines({})) << "the address is written when stored";
}

TEST_F(ServerLookupTest, FillingNamesTheServerByItsAddressAsPlainText) {
  using namespace qyl::test;
  OpenAsking(
      [](const QByteArray& query) {
        // The record's name is a compression pointer to offset 12, the name in the question just
        // behind the header. Type 12 is the answer to a reverse lookup. The name it gives contains
        // tags, to show that the label does not render them.
        return QList<Reply>{{AnswerTo(query, {Record("\xC0\x0C", 12, WireName("<b>relay</b>.example.test"))})}};
      },
      {10, 0, 0, 25});
  // The label is waited for and not the button, because this lookup was started by filling the
  // sheet.
  ASSERT_TRUE(QTest::qWaitFor([this] { return !Mail().LabelNomeServer->isHidden(); }, kGenerousMs));
  EXPECT_EQ(Mail().LabelNomeServer->text(), "<b>relay</b>.example.test");
  EXPECT_EQ(Mail().LabelNomeServer->textFormat(), Qt::PlainText);
  EXPECT_TRUE(Mail().ButtonDNSResolve->isEnabled());
  EXPECT_EQ(server->Queries().constLast().mid(12), WireName("25.0.0.10.in-addr.arpa") + U16(12) + U16(1));
}
