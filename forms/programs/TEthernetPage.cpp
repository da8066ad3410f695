/*
 * Runs three sheets of a tab control for the Ethernet module: network settings with the alarm
 * kinds, mail addresses, and mail contents. Showing a sheet while connected fills it from the data
 * items or from MailTexts, which drops edits not yet stored. Combo box choices and alarm boxes are
 * written at once, while typed text is only painted yellow until the sheet's store action writes
 * it and clears the colour. An UpdatingGuard tells handlers that a change comes from filling and
 * not from the user. A test mail is tracked through FTestMailTick in the main form's members,
 * where a value other than zero means one is pending.
 */
#include "forms/programs/TEthernetPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QIntValidator>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>

#include "clock/Clock.h"
#include "controls/TIpAddressEdit.h"
#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "datamodule/ItemCatalogue.h"
#include "datamodule/ItemInt.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/layouts/DefinitionTables.h"
#include "datamodule/layouts/EthernetTables.h"
#include "forms/common/HourGlass.h"
#include "forms/common/TPageControl.h"
#include "tag/Tag.h"
#include "forms/programs/EditorMarks.h"
#include "forms/programs/EthernetSheets.h"
#include "forms/programs/MailLines.h"
#include "prompt/PromptService.h"
#include "ui_TEthernetContents.h"
#include "ui_TEthernetGeneral.h"
#include "ui_TEthernetMail.h"

using qyl::forms::clWindow;
using qyl::forms::clYellow;
using namespace qyl::programs;

namespace {

constexpr int kPageId = 1008;

// Flags bits.
constexpr int kStaticAddressBit = 0;
constexpr int kFastBit = 1;
constexpr int kFullDuplexBit = 2;
// Runs against the combo box, as the static address bit does: set shows index 0, clear shows index
// 1.
constexpr int kMailOffBit = 3;

// Mail text fields.

constexpr int kMaxRecipients = 20;
constexpr int kDefaultSmtpPort = 25;
constexpr int kMaxPort = 65535;
constexpr int kMacBytes = 6;
constexpr int kIpOctets = 4;
constexpr uint8_t kTestMailCommand = 137;
constexpr int kTestMailSending = 1;

// Numbers of translated texts. The enum is unscoped so that they convert to the int that ShowError
// takes.
enum Text {
  txSenderInvalid = 552,
  txAddressCheckCaption = 553,
  txRecipientInvalid = 554,
  txAddRecipientCaption = 555,
  txRecipientPrompt = 556,
  txDeleteRecipientsQuestion = 557,
  txDeleteRecipientsCaption = 558,
  txModifyRecipientCaption = 559,
  txTestMailCaption = 645,
  txNoRecipient = 647,
  txTestMailSent = 648,
  txTestMailFailed = 649,
};

// The array index is also the element index in the MACAddress item, so the order matters.
std::array<QLineEdit*, kMacBytes> MacEdits(Ui::TEthernetGeneral& g) {
  return {g.EditMAC1, g.EditMAC2, g.EditMAC3, g.EditMAC4, g.EditMAC5, g.EditMAC6};
}

// The name must belong to a widget below `pages`, since the result of the search is dereferenced
// untested.
QWidget& Sheet(TPageControl& pages, const char* name) { return *pages.findChild<QWidget*>(QLatin1String(name)); }

// A widget of its own filling `sheet`.
QWidget* PlaceIn(QWidget& sheet) {
  auto* widget = new QWidget(&sheet);
  QLayout* layout = sheet.layout();
  // A sheet that has a layout keeps it and gets the widget added; only a bare sheet gets a new one
  // without margins.
  if (!layout) {
    layout = new QVBoxLayout(&sheet);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  layout->addWidget(widget);
  return widget;
}

// For value 10 (binary 1010), bit 3 gives 10 >> 3 = 1, so true; bit 2 gives 10 >> 2 = 2, whose
// lowest bit is 0, so false.
bool Bit(int value, int bit) { return (value >> bit & 1) != 0; }

// Pads to two digits to fill the edit's two-place mask: 10 becomes "0A".
QString MacText(int byte) { return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper(); }

// Yellow stands for a change not stored yet; Unmark takes it back after a fill or a store.
void Mark(QWidget* control) { PaintFace(*control, clYellow); }

void Unmark(std::initializer_list<QWidget*> controls) {
  for (QWidget* control : controls) PaintFace(*control, clWindow);
}

}  // namespace

TEthernetPage::TEthernetPage(TPageHost& host, TNauriDataModule& dataModule, TPageControl& pages)
    : TDevicePage(host, dataModule, &Sheet(pages, "TabImpostazioniEthernet")),
      pages_(pages),
      general_(std::make_unique<Ui::TEthernetGeneral>()),
      mail_(std::make_unique<Ui::TEthernetMail>()),
      contents_(std::make_unique<Ui::TEthernetContents>()) {
  // The general form is built on this page itself, whose parent is the tab sheet. That is why
  // parentWidget() stands for the general sheet in the methods below.
  general_->setupUi(this);
  mail_->setupUi(PlaceIn(Sheet(pages, "TabEMail")));
  contents_->setupUi(PlaceIn(Sheet(pages, "TabContenutoMail")));
  Ui::TEthernetGeneral& g = *general_;
  Ui::TEthernetMail& m = *mail_;
  Ui::TEthernetContents& c = *contents_;

  // The one place where a change of tab fills a sheet. Without a connection the controls stay as
  // they are.
  connect(&pages_, &TPageControl::pageShown, this, [this](QWidget* sheet) {
    if (!DataModule().IsConnected()) return;
    if (sheet == parentWidget()) TabImpostazioniEthernetShow();
    if (sheet == &Sheet(pages_, "TabEMail")) TabEMailShow();
    if (sheet == &Sheet(pages_, "TabContenutoMail")) TabContenutoMailShow();
  });

  // General sheet.
  connect(g.ComboDHCP, &QComboBox::activated, this, &TEthernetPage::ComboDHCPChange);
  connect(g.ComboVelocita, &QComboBox::activated, this, &TEthernetPage::ComboVelocitaChange);
  connect(g.ComboDuplex, &QComboBox::activated, this, &TEthernetPage::ComboDuplexChange);
  // ">" turns letters into capitals and "h" permits a hex digit without requiring it, so a field
  // may be left short or empty.
  for (QLineEdit* edit : MacEdits(g)) edit->setInputMask(QStringLiteral(">hh"));
  // textEdited reports typing only, not setText(), so filling these edits leaves no marks. The
  // casts give the braced list one element type.
  for (QLineEdit* edit : {static_cast<QLineEdit*>(g.EditIPAddress), static_cast<QLineEdit*>(g.EditSubnetMask),
                          static_cast<QLineEdit*>(g.EditGateway), g.EditMAC1, g.EditMAC2, g.EditMAC3, g.EditMAC4,
                          g.EditMAC5, g.EditMAC6, static_cast<QLineEdit*>(m.EditSMTPAddress), m.EditMittente,
                          m.EditUserName, m.EditPassword, m.EditPortaSMTP, c.EditOggettoInizio, c.EditOggettoFine})
    connect(edit, &QLineEdit::textEdited, this, [edit] { Mark(edit); });
  // The number is the bit of the box in element 0 of TipiSensoriPerMail: redox, 3, stands for mask
  // value 8. Bit 2 has no box here.
  const std::pair<QCheckBox*, int> alarms[] = {{g.CheckAllarmeTemperatura, 0}, {g.CheckAllarmePh, 1},
                                               {g.CheckAllarmeRedox, 3},       {g.CheckAllarmeConducibilita, 4},
                                               {g.CheckAllarmeLivello, 5},     {g.CheckAllarmeDensita, 6},
                                               {g.CheckAllarmeAllagamento, 7}};
  for (const auto& [box, kind] : alarms) {
    qyl::forms::SetTag(box, kind);
    connect(box, &QCheckBox::clicked, this, [this, box] { CheckAllarmeTemperaturaClick(box); });
  }
  g.ButtonMemorizzaGenerali->setDefaultAction(g.ActionMemorizzaGenerali);
  connect(g.ActionMemorizzaGenerali, &QAction::triggered, this, &TEthernetPage::ActionMemorizzaGeneraliExecute);

  // E-mail sheet.
  connect(m.ComboMail, &QComboBox::activated, this, &TEthernetPage::ComboMailChange);
  connect(m.CheckAutenticazioneSMTP, &QCheckBox::clicked, this, &TEthernetPage::CheckAutenticazioneSMTPClick);
  connect(m.ButtonDNSResolve, &QPushButton::clicked, this, &TEthernetPage::ButtonDNSResolveClick);
  connect(m.ButtonTestMail, &QPushButton::clicked, this, &TEthernetPage::ButtonTestMailClick);
  m.EditPortaSMTP->setValidator(new QIntValidator(0, kMaxPort, m.EditPortaSMTP));
  MoveOnWithEnter(*m.EditPortaSMTP);
  const std::pair<QToolButton*, QAction*> buttons[] = {
      {m.ButtonInserisciDestinatario, m.ActionInserisciDestinatario},
      {m.ButtonModificaDestinatario, m.ActionModificaDestinatario},
      {m.ButtonEliminaDestinatario, m.ActionEliminaDestinatario},
      {m.ButtonMemorizzaIndirizzi, m.ActionMemorizzaIndirizzi}};
  for (const auto& [button, action] : buttons) button->setDefaultAction(action);
  // The list shares the buttons' action objects, so a change to an action, such as disabling it,
  // reaches both.
  m.ListDestinatariMail->addActions(
      {m.ActionInserisciDestinatario, m.ActionModificaDestinatario, m.ActionEliminaDestinatario});
  connect(m.ActionInserisciDestinatario, &QAction::triggered, this, &TEthernetPage::ActionInserisciDestinatarioExecute);
  connect(m.ActionModificaDestinatario, &QAction::triggered, this, &TEthernetPage::ActionModificaDestinatarioExecute);
  connect(m.ActionEliminaDestinatario, &QAction::triggered, this, &TEthernetPage::ActionEliminaDestinatarioExecute);
  connect(m.ActionMemorizzaIndirizzi, &QAction::triggered, this, &TEthernetPage::ActionMemorizzaIndirizziExecute);

  // Contents sheet.
  for (QPlainTextEdit* memo : {c.MemoTestoInizio, c.MemoTestoFine})
    connect(memo, &QPlainTextEdit::textChanged, this, [this, memo] {
      // Unlike textEdited, textChanged also fires for setPlainText(), so a fill has to be told
      // apart from typing.
      if (!Updating()) Mark(memo);
    });
  c.ButtonMemorizzaContenuti->setDefaultAction(c.ActionMemorizzaContenuti);
  connect(c.ActionMemorizzaContenuti, &QAction::triggered, this, &TEthernetPage::ActionMemorizzaContenutiExecute);
}

TEthernetPage::~TEthernetPage() = default;

void TEthernetPage::ShowError(int text, int caption) const {
  qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, Text(text), Text(caption));
}

// False both for a name the module's data does not have and for an item that is there but
// undefined.
bool TEthernetPage::HasItem(const char* name) const {
  TMsBaseData* item = Item(DataModule().ModuloEthernet, name);
  return item && item->GetDefined();
}

// More than a test: on success it has selected the module at the address taken from the master's
// definition. A missing module or a failed status ends it before that address is read.
bool TEthernetPage::IsModuleAvailable() {
  TNauriDataModule& module = DataModule();
  if (!module.HasEthernetModule() || module.EthernetStatusFailed) return false;
  const int address =
      ItemInt(FindItem(*module.Master, "DefinizioneModuloEthernet")->GetField(ModuleDefinition::kAddress));
  return module.ModuloEthernet->SelectIfValidAddress(address);
}

// Asks only whether a module is present, so the page can be offered while ActionEthernetExecute
// still refuses because of the status or the address.
bool TEthernetPage::IsOffered(int) const { return DataModule().HasEthernetModule(); }

// Returns false with the tabs untouched when the module cannot be selected. The selection comes
// first because the items read below belong to that module.
bool TEthernetPage::ActionEthernetExecute() {
  if (!IsModuleAvailable()) return false;
  // Depends on the connected module, so it is decided anew each time the page is opened.
  pages_.SetTabVisible(&Sheet(pages_, "TabMailPeriodica"), HasItem("PeriodicMailData"));
  pages_.SetTabVisible(&Sheet(pages_, "TabSNTP"), false);
  // A sheet that becomes the active one fills itself.
  if (pages_.currentWidget() == parentWidget())
    TabImpostazioniEthernetShow();
  else
    pages_.setCurrentWidget(parentWidget());
  Host().SelectPageButton(kPageId);
  emit Filled();
  return true;
}

// ---- general sheet ----

void TEthernetPage::ShowAddress(TIpAddressEdit& edit, const char* name) {
  // Cleared first, so a missing or unloaded item shows zeros and not the address shown before.
  edit.SetValue(0);
  TMsBaseData* item = Item(DataModule().ModuloEthernet, name);
  if (!item || !item->GetLoaded()) return;
  for (int octet = 0; octet < kIpOctets; ++octet)
    edit.SetOctet(octet, static_cast<uint8_t>(item->GetVectorElement(octet)));
}

void TEthernetPage::StoreAddress(const TIpAddressEdit& edit, const char* name) {
  TMsBaseData* item = Item(DataModule().ModuloEthernet, name);
  if (!item) return;
  // The octets are set one by one but make up one address, hence the bracket around the loop. It
  // must be closed again after the last octet.
  item->SetDelayedWrite(true);
  for (int octet = 0; octet < kIpOctets; ++octet) item->SetVectorElement(octet, edit.Octet(octet));
  item->SetDelayedWrite(false);
}

void TEthernetPage::TabImpostazioniEthernetShow() {
  const qyl::forms::HourGlass hourGlass;
  const UpdatingGuard updating(*this);
  Ui::TEthernetGeneral& g = *general_;
  const int flags = ItemInt(Item(DataModule().ModuloEthernet, "Flags")->GetValue());
  // With flags 3, bits 0 and 1 are set: the address combo shows index 0 (static), the speed combo
  // index 1 and the duplex combo index 0.
  g.ComboDHCP->setCurrentIndex(Bit(flags, kStaticAddressBit) ? 0 : 1);
  g.ComboVelocita->setCurrentIndex(Bit(flags, kFastBit) ? 1 : 0);
  g.ComboDuplex->setCurrentIndex(Bit(flags, kFullDuplexBit) ? 1 : 0);
  ShowAddress(*g.EditIPAddress, "IPAddress");
  ShowAddress(*g.EditSubnetMask, "IPSubnetMask");
  ShowAddress(*g.EditGateway, "IPGateway");
  const std::array<QLineEdit*, kMacBytes> mac = MacEdits(g);
  TMsBaseData* macItem = Item(DataModule().ModuloEthernet, "MACAddress");
  // An item not loaded yet shows as 00 in each field.
  for (int byte = 0; byte < kMacBytes; ++byte)
    mac[byte]->setText(MacText(macItem->GetLoaded() ? ItemInt(macItem->GetVectorElement(byte)) : 0));
  Unmark({g.EditIPAddress, g.EditSubnetMask, g.EditGateway});
  for (QLineEdit* edit : mac) PaintFace(*edit, clWindow);
  // Reads the combo box and not the flags, so it has to follow the setting of ComboDHCP.
  EnableStaticIpEdits();
  TMsBaseData* kinds = FindItem(*DataModule().Master, "TipiSensoriPerMail");
  const int mask = kinds->GetLoaded() ? ItemInt(kinds->GetVectorElement(0)) : 0;
  // Each check box in the panel is taken for an alarm kind, so a new one needs its tag set in the
  // constructor.
  for (QCheckBox* box : g.PanelAllarmiMail->findChildren<QCheckBox*>())
    box->setChecked(Bit(mask, qyl::forms::Tag(box)));
}

// Changes one bit of the current value and keeps the rest: 5 with bit 1 on becomes 7, and 7 with
// bit 0 off becomes 6. The combo boxes share this one item, so none of them may write a value of
// its own.
void TEthernetPage::WriteFlagsBit(int bit, bool on) {
  TMsBaseData* flags = Item(DataModule().ModuloEthernet, "Flags");
  const int value = ItemInt(flags->GetValue());
  flags->SetValue(on ? value | 1 << bit : value & ~(1 << bit));
}

void TEthernetPage::ComboDHCPChange() {
  // Index 0 is the static address and sets the bit.
  WriteFlagsBit(kStaticAddressBit, general_->ComboDHCP->currentIndex() == 0);
  EnableStaticIpEdits();
}

void TEthernetPage::ComboVelocitaChange() { WriteFlagsBit(kFastBit, general_->ComboVelocita->currentIndex() == 1); }

void TEthernetPage::ComboDuplexChange() { WriteFlagsBit(kFullDuplexBit, general_->ComboDuplex->currentIndex() == 1); }

// The addresses can be typed only for a static address. The edits keep their text while disabled.
void TEthernetPage::EnableStaticIpEdits() {
  const bool staticAddress = general_->ComboDHCP->currentIndex() == 0;
  for (QWidget* edit : {general_->EditIPAddress, general_->EditSubnetMask, general_->EditGateway})
    edit->setEnabled(staticAddress);
}

// `sender` must be one of the check boxes tagged in the constructor, as the cast is not tested.
// With mask 9, unticking redox (tag 3, value 8) leaves 1; ticking it again gives 9.
void TEthernetPage::CheckAllarmeTemperaturaClick(QObject* sender) {
  if (Updating()) return;
  auto* box = qobject_cast<QCheckBox*>(sender);
  TMsBaseData* kinds = FindItem(*DataModule().Master, "TipiSensoriPerMail");
  const int bit = 1 << qyl::forms::Tag(box);
  const int mask = ItemInt(kinds->GetVectorElement(0));
  kinds->SetVectorElement(0, box->isChecked() ? mask | bit : mask & ~bit);
}

// Stores the typed fields only, since the combo boxes and alarm boxes were written when they were
// clicked. The three addresses are written even while their edits are disabled.
void TEthernetPage::ActionMemorizzaGeneraliExecute() {
  const qyl::forms::HourGlass hourGlass;
  Ui::TEthernetGeneral& g = *general_;
  StoreAddress(*g.EditIPAddress, "IPAddress");
  StoreAddress(*g.EditSubnetMask, "IPSubnetMask");
  StoreAddress(*g.EditGateway, "IPGateway");
  Unmark({g.EditIPAddress, g.EditSubnetMask, g.EditGateway});
  const std::array<QLineEdit*, kMacBytes> mac = MacEdits(g);
  TMsBaseData* macItem = Item(DataModule().ModuloEthernet, "MACAddress");
  macItem->SetDelayedWrite(true);
  // Reads the text as hex: "0A" gives 10, and an empty field gives 0.
  for (int byte = 0; byte < kMacBytes; ++byte) macItem->SetVectorElement(byte, mac[byte]->text().toInt(nullptr, 16));
  macItem->SetDelayedWrite(false);
  for (QLineEdit* edit : mac) PaintFace(*edit, clWindow);
  pages_.setCurrentWidget(parentWidget());
}

// ---- e-mail sheet ----

void TEthernetPage::TabEMailShow() {
  const qyl::forms::HourGlass hourGlass;
  Ui::TEthernetMail& m = *mail_;
  const std::array<QString, 9>& texts = DataModule().MailTexts;
  {
    // The guard covers the filling alone and ends before the server name is looked up.
    const UpdatingGuard updating(*this);
    m.ComboMail->setCurrentIndex(
        Bit(ItemInt(Item(DataModule().ModuloEthernet, "Flags")->GetValue()), kMailOffBit) ? 0 : 1);
    const bool hasPort = HasItem("SMTPPort");
    m.LabelPortaSMTP->setEnabled(hasPort);
    m.EditPortaSMTP->setEnabled(hasPort);
    // Without an SMTPPort item the disabled edit shows 25, which CommitSmtpPort does not write.
    m.EditPortaSMTP->setText(QString::number(
        hasPort ? ItemInt(Item(DataModule().ModuloEthernet, "SMTPPort")->GetValue()) : kDefaultSmtpPort));
    ShowAddress(*m.EditSMTPAddress, "IPSMTP");
    m.EditUserName->setText(texts[MailText::kUserName]);
    m.EditPassword->setText(texts[MailText::kPassword]);
    // No separate setting records authentication: a user name that is not empty means it is on.
    // The store action keeps to this by writing an empty name when the box is unticked.
    m.CheckAutenticazioneSMTP->setChecked(!texts[MailText::kUserName].isEmpty());
    m.EditMittente->setText(texts[MailText::kSender]);
    m.ListDestinatariMail->clear();
    const QString recipients = texts[MailText::kRecipients].trimmed();
    // Blank text adds no row, so the list stays at count 0, which the test mail button checks.
    if (!recipients.isEmpty()) m.ListDestinatariMail->addItems(SplitMailLines(recipients));
    if (m.ListDestinatariMail->count() > 0) m.ListDestinatariMail->setCurrentRow(0);
    Unmark({m.EditPortaSMTP, m.EditSMTPAddress, m.EditMittente, m.ListDestinatariMail, m.EditUserName, m.EditPassword});
    ResetCaption(*m.CheckAutenticazioneSMTP);
    m.ButtonDNSResolve->setEnabled(false);
    ShowServerName(QString());
    // Called directly to show or hide the login fields. Inside the guard it does not paint the
    // caption as changed.
    CheckAutenticazioneSMTPClick();
  }
  LookUpServerName();
}

void TEthernetPage::ShowServerName(const QString& name) {
  mail_->LabelNomeServer->setText(name);
  mail_->LabelNomeServer->setVisible(!name.isEmpty());
}

// Index 0 sets the bit, the reverse of the speed and duplex combo boxes.
void TEthernetPage::ComboMailChange() { WriteFlagsBit(kMailOffBit, mail_->ComboMail->currentIndex() == 0); }

// Nothing is written here. The tick takes effect when the addresses are stored, so its caption is
// painted yellow until then.
void TEthernetPage::CheckAutenticazioneSMTPClick() {
  Ui::TEthernetMail& m = *mail_;
  if (!Updating()) PaintCaption(*m.CheckAutenticazioneSMTP, clYellow);
  const bool ticked = m.CheckAutenticazioneSMTP->isChecked();
  for (QWidget* control : {static_cast<QWidget*>(m.LabelUserName), static_cast<QWidget*>(m.EditUserName),
                           static_cast<QWidget*>(m.LabelPassword), static_cast<QWidget*>(m.EditPassword)})
    control->setVisible(ticked);
}

void TEthernetPage::ActionInserisciDestinatarioExecute() {
  QListWidget& list = *mail_->ListDestinatariMail;
  // With 20 rows in the list the action does nothing and gives no message.
  if (list.count() >= kMaxRecipients) return;
  QString address;
  // Cancelling and a blank answer both leave the list alone. Whether the address is valid is
  // checked only when the list is stored.
  if (!qyl::Prompt().AskText(Text(txAddRecipientCaption), Text(txRecipientPrompt), address) || address.trimmed().isEmpty())
    return;
  list.addItem(address);
  list.clearSelection();
  list.setCurrentRow(list.count() - 1);
  Mark(&list);
}

void TEthernetPage::ActionModificaDestinatarioExecute() {
  QListWidget& list = *mail_->ListDestinatariMail;
  const QList<QListWidgetItem*> selected = list.selectedItems();
  // Needs exactly one selected row, as one prompt can change only one address.
  if (selected.size() != 1) return;
  QString address = selected.front()->text();
  if (!qyl::Prompt().AskText(Text(txModifyRecipientCaption), Text(txRecipientPrompt), address) ||
      address.trimmed().isEmpty())
    return;
  selected.front()->setText(address);
  Mark(&list);
}

void TEthernetPage::ActionEliminaDestinatarioExecute() {
  QListWidget& list = *mail_->ListDestinatariMail;
  if (list.selectedItems().isEmpty()) return;
  // No is the default button, and any answer but Yes keeps the rows.
  if (qyl::Prompt().AskWithDefault(qyl::PromptIcon::Question, Text(txDeleteRecipientsQuestion),
                                   Text(txDeleteRecipientsCaption), qyl::pbYes | qyl::pbNo, qyl::pbNo) != qyl::pbYes)
    return;
  // Goes from the end because taking a row moves the later ones up: with rows 1 and 2 selected,
  // counting upwards would take row 1 and then step over the old row 2. takeItem() hands the item
  // over, so it is deleted here.
  for (int row = list.count() - 1; row >= 0; --row)
    if (list.item(row)->isSelected()) delete list.takeItem(row);
  Mark(&list);
}

// Each row is reduced to one line before joining, so that one address cannot turn into two
// recipients.
QString TEthernetPage::RecipientsText() const {
  QStringList lines;
  for (int row = 0; row < mail_->ListDestinatariMail->count(); ++row)
    lines << OneLine(mail_->ListDestinatariMail->item(row)->text());
  return JoinMailLines(lines);
}

void TEthernetPage::CommitSmtpPort() {
  // Without the item the edit holds only the default port, so there is nothing to write.
  if (!HasItem("SMTPPort")) return;
  CommitPort(*mail_->EditPortaSMTP, *Item(DataModule().ModuloEthernet, "SMTPPort"));
  Unmark({mail_->EditPortaSMTP});
}

// The sender and each recipient are checked before the first write, so a refused address leaves
// the module's data as it was. The focus goes to the field at fault. An empty recipient list
// passes.
void TEthernetPage::ActionMemorizzaIndirizziExecute() {
  Ui::TEthernetMail& m = *mail_;
  const QString sender = OneLine(m.EditMittente->text());
  if (!TNauriDataModule::IsValidEmailAddress(sender.toUtf8())) {
    ShowError(txSenderInvalid, txAddressCheckCaption);
    m.EditMittente->setFocus();
    return;
  }
  QListWidget& list = *m.ListDestinatariMail;
  for (int row = 0; row < list.count(); ++row) {
    // Checks the same one-line form that RecipientsText writes.
    if (TNauriDataModule::IsValidEmailAddress(OneLine(list.item(row)->text()).toUtf8())) continue;
    ShowError(txRecipientInvalid, txAddressCheckCaption);
    list.setFocus();
    list.clearSelection();
    list.setCurrentRow(row);
    return;
  }
  const qyl::forms::HourGlass hourGlass;
  CommitSmtpPort();
  StoreAddress(*m.EditSMTPAddress, "IPSMTP");
  const bool authenticated = m.CheckAutenticazioneSMTP->isChecked();
  TNauriDataModule& module = DataModule();
  // An unticked box clears both the name and the password, even if the hidden edits still hold
  // text.
  module.WriteMailText(MailText::kUserName, authenticated ? OneLine(m.EditUserName->text()) : QString());
  module.WriteMailText(MailText::kPassword, authenticated ? m.EditPassword->text() : QString());
  module.WriteMailText(MailText::kSender, sender);
  module.WriteMailText(MailText::kRecipients, RecipientsText());
  // Has to come last: it refills the controls from the data, which also clears the marks, and
  // would overwrite edits not written yet.
  TabEMailShow();
}

void TEthernetPage::ButtonTestMailClick() {
  TFormMainMembers& members = Members();
  // A pending test blocks another until the tick is back to 0.
  if (members.FTestMailTick != 0) return;
  if (mail_->ListDestinatariMail->count() == 0) {
    ShowError(txNoRecipient, txTestMailCaption);
    return;
  }
  // A mail the module is sending already: wait for its outcome. An older module refuses the
  // read, which leaves the status undefined.
  TMsBaseData* status = Item(DataModule().ModuloEthernet, "TestMailStatus");
  // HasItem comes first, as it keeps a missing status item from being dereferenced. The load
  // fetches the present status, since the value held may be old.
  if (HasItem("TestMailStatus") && status->LoadCurrentDeviceData() &&
      ItemInt(status->GetValue()) == kTestMailSending) {
    // The mail already under way is taken over as the pending test, and no second command is sent.
    members.FTestMailTick = qyl::CurrentClock().TickMs();
    mail_->ButtonTestMail->setEnabled(false);
    return;
  }
  // The command carries no data: the length is 0 and the byte only supplies an address to pass.
  uint8_t none = 0;
  int length = 0;
  if (!DataModule().ModuloEthernet->SendCommand(kTestMailCommand, &none, length, 0)) {
    ShowError(txTestMailFailed, txTestMailCaption);
    return;
  }
  // Asked again because the load above can have left the status undefined.
  if (HasItem("TestMailStatus")) {
    // The status refresh watches the outcome from here.
    mail_->LabelTestMail->setVisible(true);
    members.FTestMailTick = qyl::CurrentClock().TickMs();
    mail_->ButtonTestMail->setEnabled(false);
    return;
  }
  // With no status to watch, no outcome can follow. The test counts as finished once the command
  // is accepted, and the button stays usable.
  members.FTestMailTick = 0;
  mail_->ButtonTestMail->setEnabled(true);
  qyl::Prompt().ShowMessage(qyl::PromptIcon::Information, Text(txTestMailSent), Text(txTestMailCaption));
}

// ---- contents sheet ----

void TEthernetPage::ShowMemo(QPlainTextEdit& memo, const QString& text) {
  // The stored text is in stuffed form; the user sees and edits the plain form.
  memo.setPlainText(qyl::programs::UnstuffMailLines(SplitMailLines(text)).join(QLatin1Char('\n')));
}

// Rewrites the memo itself, so its text is in stuffed form until ShowMemo runs. The namespace is
// spelled out because the method's own name would otherwise hide the function it calls.
void TEthernetPage::StuffMailLines(QPlainTextEdit& memo) {
  memo.setPlainText(qyl::programs::StuffMailLines(SplitMailLines(memo.toPlainText())).join(QLatin1Char('\n')));
}

void TEthernetPage::UnstuffMailLines(QPlainTextEdit& memo) {
  memo.setPlainText(qyl::programs::UnstuffMailLines(SplitMailLines(memo.toPlainText())).join(QLatin1Char('\n')));
}

void TEthernetPage::TabContenutoMailShow() {
  const qyl::forms::HourGlass hourGlass;
  // Needed for the memos, whose textChanged handler would paint them yellow during the fill.
  const UpdatingGuard updating(*this);
  Ui::TEthernetContents& c = *contents_;
  const std::array<QString, 9>& texts = DataModule().MailTexts;
  c.EditOggettoInizio->setText(texts[MailText::kStartSubject]);
  c.EditOggettoFine->setText(texts[MailText::kEndSubject]);
  ShowMemo(*c.MemoTestoInizio, texts[MailText::kStartText]);
  ShowMemo(*c.MemoTestoFine, texts[MailText::kEndText]);
  Unmark({c.EditOggettoInizio, c.EditOggettoFine, c.MemoTestoInizio, c.MemoTestoFine});
}

void TEthernetPage::StoreSubject(QLineEdit& edit, int field) {
  DataModule().WriteMailText(field, OneLine(edit.text()));
  // Shows what MailTexts holds after the write and not what was typed, so the user sees the
  // outcome.
  edit.setText(DataModule().MailTexts[field]);
  Unmark({&edit});
}

// Stuffs the memo, writes its lines, then shows the field from MailTexts in plain form again.
// Skipping the last step would leave stuffed text in the memo, to be stuffed a second time by the
// next store.
void TEthernetPage::StoreMemo(QPlainTextEdit& memo, int field) {
  StuffMailLines(memo);
  DataModule().WriteMailText(field, JoinMailLines(SplitMailLines(memo.toPlainText())));
  const UpdatingGuard updating(*this);
  ShowMemo(memo, DataModule().MailTexts[field]);
  // Must follow the rewriting: the stuffing above runs outside the guard and can itself paint the
  // memo yellow.
  Unmark({&memo});
}

// Each call writes one field, shows it again and clears its mark, so the sheet needs no refill
// afterwards.
void TEthernetPage::ActionMemorizzaContenutiExecute() {
  const qyl::forms::HourGlass hourGlass;
  Ui::TEthernetContents& c = *contents_;
  StoreSubject(*c.EditOggettoInizio, MailText::kStartSubject);
  StoreMemo(*c.MemoTestoInizio, MailText::kStartText);
  StoreSubject(*c.EditOggettoFine, MailText::kEndSubject);
  StoreMemo(*c.MemoTestoFine, MailText::kEndText);
}
