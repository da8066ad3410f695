/*
 * Shows and stores the time server's address, fills it in from DNS lookups and tests the
 * synchronisation through the module. The address is the only stored state: the tick box is
 * derived from it being nonzero, and unticking stores zero. FillSheet decides whether lookups are
 * possible and records this in the enabled state of the resolve button, which the switch-on
 * handler consults later. Lookups finish asynchronously through Lookup, and an address they find
 * is only displayed in yellow until the store action writes it. The test works apart from the
 * edited address, asking the module once or twice and then setting the controller's clock.
 */
#include "forms/programs/TEthernetTimeServerSheet.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "connection/TQylMsConnection.h"
#include "controls/TIpAddressEdit.h"
#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "datamodule/DelayedWrite.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/TimeEncodings.h"
#include "dns/DnsResolver.h"
#include "datetime/DateTimeFormat.h"
#include "forms/common/HourGlass.h"
#include "forms/programs/EditorMarks.h"
#include "forms/programs/EthernetSheets.h"
#include "forms/programs/TimeServerAnswer.h"
#include "prompt/PromptService.h"
#include "translator/TTranslator.h"
#include "ui_TEthernetTimeServerSheet.h"

using namespace qyl::programs;
using qyl::forms::clWindow;
using qyl::forms::clYellow;

namespace {

constexpr uint8_t kTimeServerCommand = 128;
// Both the capacity given to SendCommand and the upper limit for the answer length that is kept.
constexpr int kAnswerRoom = 100;
constexpr uint32_t kSynchronisationWaitMs = 3000;
constexpr int kCaptionTimeServer = 683;
constexpr int kTextTestFailed = 686;
constexpr int kTextTestDone = 687;
constexpr int kOctets = 4;
constexpr int kCaptionLookup = 525;
constexpr int kTextNoAddress = 549;
constexpr int kTextLookupFailed = 550;
constexpr int kPromptServerName = 551;
// Public time-server pools: one looked up when synchronisation is switched on without an address,
// one proposed when the user looks a name up.
constexpr char kAutomaticPool[] = "pool.ntp.org";
constexpr char kProposedPool[] = "europe.pool.ntp.org";

}  // namespace

TEthernetTimeServerSheet::TEthernetTimeServerSheet(TPageHost& host, TNauriDataModule& dataModule, QWidget* place)
    : TDevicePage(host, dataModule, place), ui_(std::make_unique<Ui::TEthernetTimeServerSheet>()) {
  ui_->setupUi(this);
  ui_->ButtonMemorizzaSNTP->setDefaultAction(ui_->ActionMemorizzaSNTP);
  ui_->LabelServerSNTPName->hide();
  // Emitted for typing only; code that sets the address itself has to paint the field where a mark
  // is wanted.
  connect(ui_->EditSNTPAddress, &QLineEdit::textEdited, this, [this] { PaintFace(*ui_->EditSNTPAddress, clYellow); });
  connect(ui_->CheckSyncSNTP, &QCheckBox::clicked, this, &TEthernetTimeServerSheet::CheckSyncSNTPClick);
  connect(ui_->ButtonDnsSNTPResolve, &QPushButton::clicked, this, &TEthernetTimeServerSheet::ButtonDnsSNTPResolveClick);
  connect(ui_->ButtonTestSNTP, &QPushButton::clicked, this, &TEthernetTimeServerSheet::ButtonTestSNTPClick);
  connect(ui_->ActionMemorizzaSNTP, &QAction::triggered, this, &TEthernetTimeServerSheet::ActionMemorizzaSNTPExecute);
}

TEthernetTimeServerSheet::~TEthernetTimeServerSheet() = default;

// Dereferenced at once, so the sheet may be filled or stored only while the module has this item.
TMsBaseData& TEthernetTimeServerSheet::IpSntp() const { return *Item(DataModule().ModuloEthernet, "IPSNTP"); }

void TEthernetTimeServerSheet::FillSheet() {
  {
    UpdatingGuard updating(*this);
    // Starts disabled and is enabled again below once a resolver is found. Clicking the box relies
    // on this state to know whether a lookup can be made.
    ui_->ButtonDnsSNTPResolve->setEnabled(false);
    ui_->LabelServerSNTPName->hide();
    ui_->LabelServerSNTPName->clear();
    uint32_t value = 0;
    TMsBaseData& address = IpSntp();
    // The first element becomes the highest byte: 192, 168, 1, 10 gives 0xC0A8010A. An undefined
    // item leaves 0, which shows as synchronisation off.
    if (address.GetDefined())
      for (int i = 0; i < kOctets; ++i) value = value << 8 | static_cast<uint8_t>(address.GetVectorElement(i));
    ui_->EditSNTPAddress->SetValue(value);
    ui_->CheckSyncSNTP->setChecked(value != 0);
    // The setChecked above emits no clicked signal, so the handler is called by hand. Under the
    // guard it adjusts visibility only and starts no lookup.
    CheckSyncSNTPClick();
  }
  ResetCaption(*ui_->CheckSyncSNTP);
  PaintFace(*ui_->EditSNTPAddress, clWindow);
  // Without a resolver the sheet stays usable with typed addresses; just the name and the resolve
  // button are missing.
  if (!qyl::programs::PcDnsResolver(Host())) return;
  ui_->ButtonDnsSNTPResolve->setEnabled(true);
  if (ui_->EditSNTPAddress->IsZero()) return;
  // The reverse lookup is a courtesy: a failure or an address without a name leaves the label
  // hidden and raises no message. If several names come back, the last one is shown.
  Lookup(TIpAddressEdit::Format(ui_->EditSNTPAddress->Value()), qyl::DnsType::PTR, [this](const qyl::DnsAnswer& answer) {
    const QStringList names = qyl::PointerNames(answer.records);
    if (answer.outcome == qyl::DnsOutcome::Answered && !names.isEmpty()) ShowServerName(names.last());
  });
}

void TEthernetTimeServerSheet::CheckSyncSNTPClick() {
  const bool on = ui_->CheckSyncSNTP->isChecked();
  for (QWidget* control : std::initializer_list<QWidget*>{ui_->LabelIndirizzoSNTP, ui_->EditSNTPAddress,
                                                          ui_->ButtonDnsSNTPResolve, ui_->ButtonTestSNTP})
    control->setVisible(on);
  // A name shown earlier is hidden on every click, also when the box is ticked again over an
  // existing address.
  ui_->LabelServerSNTPName->hide();
  if (Updating()) return;
  PaintCaption(*ui_->CheckSyncSNTP, clYellow);
  // A pool is looked up just when the box was switched on, no address is present and FillSheet
  // found a resolver. An address already entered is therefore never replaced here.
  if (!on || !ui_->EditSNTPAddress->IsZero() || !ui_->ButtonDnsSNTPResolve->isEnabled()) return;
  const QString pool = QString::fromLatin1(kAutomaticPool);
  // Unlike the button's lookup this one is silent on failure, because the user did not ask for it;
  // the address simply stays 0.0.0.0.
  Lookup(pool, qyl::DnsType::A, [this, pool](const qyl::DnsAnswer& answer) {
    if (answer.outcome != qyl::DnsOutcome::Answered) return;
    if (const std::optional<QString> address = qyl::AddressOf(pool, answer.records)) ShowFoundAddress(pool, *address);
  });
}

void TEthernetTimeServerSheet::Lookup(const QString& name, qyl::DnsType type,
                                      std::function<void(const qyl::DnsAnswer&)> done) {
  // Deleting the earlier query also drops its connection, so a late answer cannot overwrite the
  // result of the newer one. The QPointer turns null if the query was destroyed elsewhere, and
  // deleting null does nothing.
  delete lookup_;
  lookup_ = Host().Resolver().Query(name, type);
  // With the sheet as context object, Qt drops the callback when the sheet is destroyed, so the
  // captured `this` does not dangle.
  connect(lookup_, &qyl::DnsQuery::Finished, this, std::move(done));
}

void TEthernetTimeServerSheet::ShowServerName(const QString& name) {
  ui_->LabelServerSNTPName->setText(name);
  ui_->LabelServerSNTPName->show();
}

void TEthernetTimeServerSheet::ShowFoundAddress(const QString& name, const QString& address) {
  // setText does not emit textEdited, so the yellow mark is set explicitly on the next line.
  ui_->EditSNTPAddress->setText(address);
  PaintFace(*ui_->EditSNTPAddress, clYellow);
  ShowServerName(name);
}

void TEthernetTimeServerSheet::ShowLookupError(int text) {
  qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, Text(text), Text(kCaptionLookup));
}

void TEthernetTimeServerSheet::ButtonDnsSNTPResolveClick() {
  QString name = QString::fromLatin1(kProposedPool);
  // The name is passed by reference: it goes in as the proposal and comes back as the user's
  // entry. Cancelling leaves everything unchanged.
  if (!qyl::Prompt().AskText(Text(kCaptionLookup), Text(kPromptServerName), name)) return;
  name = name.trimmed();
  // A name without a dot is refused before any query is sent, with the same message as a name that
  // has no address.
  if (name.isEmpty() || !name.contains(QLatin1Char('.'))) return ShowLookupError(kTextNoAddress);
  Lookup(name, qyl::DnsType::A, [this, name](const qyl::DnsAnswer& answer) {
    if (answer.outcome == qyl::DnsOutcome::Failed) return ShowLookupError(kTextLookupFailed);
    // A failed lookup has its own message above; any other outcome than an answer, or an answer
    // with no address for this name, counts as no address.
    const std::optional<QString> address =
        answer.outcome == qyl::DnsOutcome::Answered ? qyl::AddressOf(name, answer.records) : std::nullopt;
    if (!address) return ShowLookupError(kTextNoAddress);
    ShowFoundAddress(name, *address);
  });
}

// One buffer serves both directions: its first byte, 0, is the request, and the answer replaces
// it. `length` goes in as 1 and comes back as the answer's size, limited to 0..100 before the
// buffer is cut to it.
std::optional<std::vector<uint8_t>> TEthernetTimeServerSheet::AskTimeServer() {
  std::vector<uint8_t> answer(kAnswerRoom, 0);
  int length = 1;
  if (!DataModule().ModuloEthernet->SendCommand(kTimeServerCommand, answer.data(), length, kAnswerRoom))
    return std::nullopt;
  answer.resize(static_cast<size_t>(std::clamp(length, 0, kAnswerRoom)));
  return answer;
}

void TEthernetTimeServerSheet::ShowTestFailure(const char* code) {
  qyl::Prompt().ShowMessage(qyl::PromptIcon::Error,
                            DataModule().Translator->GetComposedString(kTextTestFailed, QString::fromLatin1(code)),
                            Text(kCaptionTimeServer));
}

// The failure codes tell the stages apart: 1 for no readable first answer, 2 for no readable
// answer after the wait, 3 for a synchronisation still running then.
void TEthernetTimeServerSheet::ButtonTestSNTPClick() {
  TNauriDataModule& module = DataModule();
  if (!module.HasEthernetModule()) return;
  std::optional<std::vector<uint8_t>> answer = AskTimeServer();
  std::optional<TimeServerReading> reading = answer ? ReadTimeServerAnswer(*answer) : std::nullopt;
  if (!reading) return ShowTestFailure("1");
  // A synchronisation still under way gets one wait of three seconds and one more question, not a
  // polling loop.
  if (reading->running) {
    {
      qyl::forms::HourGlass hourGlass;
      module.QylMsConnection->WaitDuringBusWork(kSynchronisationWaitMs);
    }
    answer = AskTimeServer();
    reading = answer ? ReadTimeServerAnswer(*answer) : std::nullopt;
    if (!reading) return ShowTestFailure("2");
    if (reading->running) return ShowTestFailure("3");
  }
  // Time and day are optional independently; a part missing from the answer leaves that part of
  // the controller's clock alone.
  if (reading->secondsOfDay) module.SetControllerTime(SecondsToTime(*reading->secondsOfDay));
  if (reading->day) module.SetControllerDate(kDayNumberZero + *reading->day);
  // Read back from the data module rather than taken from the answer, so the message also covers a
  // part that was not set.
  const QDateTime clock = ToQDateTime(module.GetControllerDate() + module.GetControllerTime());
  qyl::Prompt().ShowMessage(qyl::PromptIcon::None,
                            Text(kTextTestDone) + QStringLiteral("\n\n") +
                                qyl::forms::FormatDateTime(QStringLiteral("dddddd"), clock) + QLatin1Char(' ') +
                                qyl::forms::FormatDateTime(QStringLiteral("tt"), clock),
                            Text(kCaptionTimeServer));
}

void TEthernetTimeServerSheet::ActionMemorizzaSNTPExecute() {
  TMsBaseData& address = IpSntp();
  if (address.GetDefined()) {
    const uint32_t value = ui_->CheckSyncSNTP->isChecked() ? ui_->EditSNTPAddress->Value() : 0;
    DelayedWrite delayed(address);
    // Reverses the packing in FillSheet, highest byte first: for 0xC0A8010A, i = 0 shifts by 24
    // and gives 192, and i = 3 shifts by 0 and gives 10.
    for (int i = 0; i < kOctets; ++i) address.SetVectorElement(i, value >> (8 * (kOctets - 1 - i)) & 0xFF);
  }
  FillSheet();
}
