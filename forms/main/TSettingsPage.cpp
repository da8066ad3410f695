/*
 * Shows the controller's settings and writes the user's changes back to the data items they came
 * from. ActionImpostazioniExecute fills the controls from the data module, and the change handlers
 * write to the same items, so the page keeps no copy of the values. Most changes are written at
 * once, but PIN digits wait for Enter. The period tabs and their combo are served by free
 * functions, reached through two callable fields set in ConnectControls. Handlers that adjust a
 * number pass the stored value back to the edit, and signals that also fire on programmatic
 * changes need blocking while the page is filled.
 */
#include "forms/main/TSettingsPage.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <algorithm>

#include "clock/Clock.h"
#include "data/TMsBaseData.h"
#include "datamodule/ItemCatalogue.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/TimeEncodings.h"
#include "forms/common/TimePicker.h"
#include "tag/Tag.h"
#include "forms/main/KeypadPictures.h"
#include "forms/main/SensorPeriod.h"
#include "prompt/PromptService.h"
#include "ui_TSettingsPage.h"

namespace {

constexpr int kTextUnlockCaption = 465;
constexpr int kTextUnlockQuestion = 466;
// Marks a PIN element without a digit. Reading stops at the first value above 3, so one such
// element ends the PIN.
constexpr int kNoDigit = 255;
// Set in the delay element on writing and masked off on reading; the largest delay, 60, fits in
// the seven bits left.
constexpr int kDelayFlag = 0x80;
constexpr int kMaxScrollSeconds = 99;
constexpr int kMaxLockMinutes = 60;

// The period tab's caption of a sensor type; 0 for a type that gets no tab.
int PeriodTabText(int sensorType) {
  switch (sensorType) {
    case 0: return 75;
    case 1: return 79;
    case 3: return 81;
    case 4: return 83;
    case 6: return 85;
    default: return 0;
  }
}

}  // namespace

TSettingsPage::TSettingsPage(TPageHost& host, TNauriDataModule& dataModule, QWidget* place)
    : TDevicePage(host, dataModule, place), ui_(std::make_unique<Ui::TSettingsPage>()) {
  ui_->setupUi(this);
  ui_->DatePicker->setDateRange(ToQDate(kFirstControllerDate), ToQDate(kLastControllerDate));
  ui_->TimePicker->setDisplayFormat(qyl::forms::HoursMinutesFormat());
  ui_->EditTempoScroll->SetPrecision(1);
  ui_->EditTempoScroll->SetLimit(1, kMaxScrollSeconds);
  ui_->EditTempoScroll->SetLimit(2, 1);
  ui_->EditTempoPIN->SetPrecision(1);
  ui_->EditTempoPIN->SetLimit(1, kMaxLockMinutes);
  // The key filter sees only typed characters; the validator also keeps other characters out of
  // pasted text. The edit owns it as its parent.
  ui_->EditPIN->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-3]*")), ui_->EditPIN));
  // TabImpostazioniShow compares these tags with the master's hardware code to decide which
  // picture is visible.
  qyl::forms::SetTag(ui_->ImageTastiOZTMA, kKeypadModelA);
  qyl::forms::SetTag(ui_->ImageTastiOZTMB, kKeypadModelB);
  ui_->ImageTastiOZTMA->setPixmap(qyl::forms::KeypadPicture(qyl::forms::KeypadModel::A));
  ui_->ImageTastiOZTMB->setPixmap(qyl::forms::KeypadPicture(qyl::forms::KeypadModel::B));
  ui_->TabPeriodoSensori->setVisible(false);
  // Connected last, so that setting ranges and limits above cannot run a handler and write to the
  // controller.
  ConnectControls();
}

TSettingsPage::~TSettingsPage() = default;

void TSettingsPage::ConnectControls() {
  // activated comes only from the user's choice, so selecting an entry while filling the page
  // writes nothing back. dateChanged and timeChanged lack this distinction, which is why
  // ShowControllerClock blocks them.
  connect(ui_->ComboLingue, &QComboBox::activated, this, &TSettingsPage::ComboLingueChange);
  connect(ui_->DatePicker, &QDateEdit::dateChanged, this, &TSettingsPage::DatePickerChange);
  connect(ui_->TimePicker, &QTimeEdit::timeChanged, this, &TSettingsPage::TimePickerChange);
  connect(ui_->ButtonDataPC, &QPushButton::clicked, this, &TSettingsPage::ButtonDataPCClick);
  // A slider's action is the user's; its position then holds the new value.
  connect(ui_->TrackBarLuminosita, &QSlider::actionTriggered, this, &TSettingsPage::TrackBarLuminositaChange);
  connect(ui_->TrackBarContrasto, &QSlider::actionTriggered, this, &TSettingsPage::TrackBarContrastoChange);
  connect(ui_->ComboScreenMode, &QComboBox::activated, this, &TSettingsPage::ComboScreenModeChange);
  // The value is passed by reference, so the handler can replace what was entered with what was
  // stored.
  ui_->EditTempoScroll->OnDataChange = [this](TNumericEditEx*, double& value, double, bool&) {
    EditTempoScrollDataChange(value);
  };
  ui_->EditTempoPIN->OnDataChange = [this](TNumericEditEx*, double& value, double, bool&) {
    EditTempoPINDataChange(value);
  };
  ui_->EditPIN->installEventFilter(this);
  // Inside the lambda the leading :: is needed: the plain name would find this member instead of
  // the free function.
  TabPeriodoSensoriChange = [this] {
    ::TabPeriodoSensoriChange(DataModule(), *ui_->TabPeriodoSensori, *ui_->ComboPeriodoGrafico);
  };
  ComboPeriodoGraficoChange = [this] {
    ::ComboPeriodoGraficoChange(DataModule(), *ui_->TabPeriodoSensori, *ui_->ComboPeriodoGrafico,
                                [this] { ActionImpostazioniExecute(); });
  };
  connect(ui_->ButtonSbloccoTastiera, &QPushButton::clicked, this, &TSettingsPage::ButtonSbloccoTastieraClick);
  // The field is looked up at each signal, so assigning it anew takes effect without reconnecting.
  connect(ui_->TabPeriodoSensori, &QTabBar::currentChanged, this, [this] {
    if (TabPeriodoSensoriChange) TabPeriodoSensoriChange();
  });
  connect(ui_->ComboPeriodoGrafico, &QComboBox::activated, this, [this] {
    if (ComboPeriodoGraficoChange) ComboPeriodoGraficoChange();
  });
}

void TSettingsPage::ActionImpostazioniExecute() {
  {
    // The guard covers the filling alone and ends with this block, before the period combo is
    // brought up to date.
    UpdatingGuard guard(*this);
    DataModule().ReadControllerLanguages();
    FillLanguages();
    ShowControllerClock();
    ui_->TrackBarLuminosita->setValue(static_cast<int>(Item(DataModule().Master, "DutyLuminositaLCD")->GetValue()));
    ui_->TrackBarContrasto->setValue(static_cast<int>(Item(DataModule().Master, "DutyContrastoLCD")->GetValue()));
    ui_->ComboScreenMode->setCurrentIndex(static_cast<int>(Item(DataModule().Master, "GestioneDisplay")->GetValue()));
    // The item holds one less than the edit shows, within a byte: 4 shows as 5, and 255 wraps to
    // 0.
    ui_->EditTempoScroll->SetInt((static_cast<int>(Item(DataModule().Master, "TempoScroll")->GetValue()) + 1) & 0xFF);
    FillPeriodTabs();
    FillKeypadLock();
  }
  // Refilling can signal a tab change before a new tab has its sensor type, so the combo is
  // refreshed once all types are set. isVisibleTo also holds while the page itself is still
  // hidden.
  if (ui_->TabPeriodoSensori->isVisibleTo(this) && TabPeriodoSensoriChange) TabPeriodoSensoriChange();
  Host().SelectPageButton(kPageId);
}

void TSettingsPage::FillLanguages() {
  const int count = DataModule().GetControllerLanguageCount();
  const bool any = count > 0;
  // Without languages the combo keeps its earlier entries and is only disabled.
  if (any) {
    ui_->ComboLingue->clear();
    for (int n = 0; n < count; ++n) ui_->ComboLingue->addItem(DataModule().GetControllerLanguageName(n));
    ui_->ComboLingue->setCurrentIndex(static_cast<int>(Item(DataModule().Master, "LinguaAttuale")->GetValue()));
  }
  ui_->LabelLinguaAttiva->setEnabled(any);
  ui_->ComboLingue->setEnabled(any);
}

void TSettingsPage::ShowControllerClock() {
  // Without the blockers, showing the controller's clock would run the change handlers and write
  // it back, losing the seconds.
  const QSignalBlocker dateBlocker(ui_->DatePicker);
  const QSignalBlocker timeBlocker(ui_->TimePicker);
  ui_->DatePicker->setDate(ToQDate(DataModule().GetControllerDate()));
  ui_->TimePicker->setTime(QTime::fromMSecsSinceStartOfDay(MillisecondsOfDay(DataModule().GetControllerTime())));
}

void TSettingsPage::FillPeriodTabs() {
  QTabBar& tabs = *ui_->TabPeriodoSensori;
  while (tabs.count() > 0) tabs.removeTab(0);
  TMsBaseData& sensors = *Item(DataModule().Master, "DefinizioneSensori");
  const int rows = sensors.GetDetectedDimensionX();
  for (int row = 0; row < rows; ++row) {
    // Rows without a valid module address are passed over, so a sensor type found only there gets
    // no tab.
    if (!DataModule().IsValidSlaveAddress(static_cast<int>(sensors.GetVectorField(row, 1)))) continue;
    const int type = static_cast<int>(sensors.GetVectorField(row, 0));
    const int text = PeriodTabText(type);
    bool present = false;
    for (int tab = 0; tab < tabs.count(); ++tab) present = present || tabs.tabData(tab).toInt() == type;
    // One tab per type, in order of first appearance: types 0, 1, 0, 2, 3 give tabs for 0, 1 and
    // 3, since 2 has no caption.
    if (text == 0 || present) continue;
    tabs.setTabData(tabs.addTab(Text(text)), type);
  }
  tabs.setVisible(tabs.count() > 0);
  if (tabs.count() > 0) tabs.setCurrentIndex(0);
}

void TSettingsPage::FillKeypadLock() {
  TMsBaseData& pin = *Item(DataModule().Master, "PinBloccoTastiera");
  const bool defined = pin.GetDefined();
  ui_->LabelSicurezza->setVisible(defined);
  ui_->PanelPIN->setVisible(defined);
  if (!defined) return;
  // Elements 0 to N-3 hold the digits, N-1 the delay; the edit takes no more digits than there
  // are elements for them.
  const int length = pin.GetDetectedDimensionX();
  // With 8 elements, 0 to 5 are digits, 6 is left alone and 7 is the delay. Fewer than three
  // elements leave no room for digits.
  const int digits = std::max(0, length - 2);
  ui_->EditPIN->setMaxLength(digits);
  QString text;
  for (int i = 0; i < digits; ++i) {
    const int digit = static_cast<int>(pin.GetVectorElement(i));
    if (digit > 3) break;
    text += QChar(u'0' + digit);
  }
  ui_->EditPIN->setText(text);
  // Without a PIN the delay shows as 0, whatever is stored. Otherwise the flag bit is dropped:
  // 0x85 shows as 5.
  ui_->EditTempoPIN->SetInt(text.isEmpty() || length < 1 ? 0 : static_cast<int>(pin.GetVectorElement(length - 1)) & 0x7F);
}

void TSettingsPage::showEvent(QShowEvent* event) {
  TDevicePage::showEvent(event);
  TabImpostazioniShow();
}

void TSettingsPage::TabImpostazioniShow() {
  // Only the high four bits select the picture; a code matching neither tag hides both.
  const int code = DataModule().GetMasterHardwareCode() & 0xF0;
  for (QLabel* picture : {ui_->ImageTastiOZTMA, ui_->ImageTastiOZTMB})
    picture->setVisible(code == qyl::forms::Tag(picture));
}

void TSettingsPage::ComboLingueChange() {
  // The names were added in the controller's order, so the index is the language number.
  Item(DataModule().Master, "LinguaAttuale")->SetValue(ui_->ComboLingue->currentIndex());
}

void TSettingsPage::DatePickerChange() { DataModule().SetControllerDate(FromQDate(ui_->DatePicker->date())); }

void TSettingsPage::TimePickerChange() {
  const QTime time = ui_->TimePicker->time();
  // The picker shows hours and minutes only, so a change sets the seconds to zero.
  DataModule().SetControllerTime(EncodeTime(time.hour(), time.minute(), 0, 0));
}

void TSettingsPage::ButtonDataPCClick() {
  // Date and time come from a single reading, so midnight cannot fall between them.
  const QDateTime now = qyl::CurrentClock().Now();
  DataModule().SetControllerDate(FromQDate(now.date()));
  DataModule().SetControllerTime(TimeOfDay(FromQDateTime(now)));
  ShowControllerClock();
}

void TSettingsPage::TrackBarLuminositaChange() {
  // While actionTriggered is being handled, value() is still the old one.
  Item(DataModule().Master, "DutyLuminositaLCD")->SetValue(ui_->TrackBarLuminosita->sliderPosition());
}

void TSettingsPage::TrackBarContrastoChange() {
  Item(DataModule().Master, "DutyContrastoLCD")->SetValue(ui_->TrackBarContrasto->sliderPosition());
}

void TSettingsPage::ComboScreenModeChange() {
  Item(DataModule().Master, "GestioneDisplay")->SetValue(ui_->ComboScreenMode->currentIndex());
}

void TSettingsPage::EditTempoScrollDataChange(double& newValue) {
  TMsBaseData& scroll = *Item(DataModule().Master, "TempoScroll");
  scroll.SetValue((static_cast<int>(newValue) - 1) & 0xFF);
  // Reading the item back makes the edit show what was stored: 5 is written as 4 and returns as 5.
  newValue = (static_cast<int>(scroll.GetValue()) + 1) & 0xFF;
}

// True means the key is used up and does not reach the edit. Enter stores the digits and fills the
// remaining elements: "12" with four places becomes 1, 2, 255, 255.
bool TSettingsPage::EditPINKeyPress(QChar key) {
  if (key == u'\r') {
    TMsBaseData& pin = *Item(DataModule().Master, "PinBloccoTastiera");
    const QString text = ui_->EditPIN->text();
    const int digits = pin.GetDetectedDimensionX() - 2;
    for (int i = 0; i < digits; ++i)
      pin.SetVectorElement(i, i < text.size() ? text.at(i).unicode() - u'0' : kNoDigit);
    ui_->EditPIN->selectAll();
    return true;
  }
  return key != u'\b' && (key < u'0' || key > u'3');
}

bool TSettingsPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui_->EditPIN && event->type() == QEvent::KeyPress) {
    auto* press = static_cast<QKeyEvent*>(event);
    // Both Enter keys arrive as one character, and since they are used up here, the edit does not
    // handle them itself.
    if (press->key() == Qt::Key_Return || press->key() == Qt::Key_Enter) return EditPINKeyPress(u'\r');
    // Keys that type nothing (arrows, Delete) move and edit as usual.
    if (!press->text().isEmpty() && press->text().at(0).isPrint()) return EditPINKeyPress(press->text().at(0));
  }
  return TDevicePage::eventFilter(watched, event);
}

void TSettingsPage::EditTempoPINDataChange(double& newValue) {
  TMsBaseData& pin = *Item(DataModule().Master, "PinBloccoTastiera");
  const int last = pin.GetDetectedDimensionX() - 1;
  if (last < 0) return;
  // A delay of 5 is stored as 0x85 and handed back as 5. An item without elements leaves the entry
  // as typed.
  pin.SetVectorElement(last, (static_cast<int>(newValue) & 0xFF) | kDelayFlag);
  newValue = static_cast<int>(pin.GetVectorElement(last)) & 0x7F;
}

void TSettingsPage::ButtonSbloccoTastieraClick() {
  if (qyl::Prompt().Ask(qyl::PromptIcon::Question, Text(kTextUnlockQuestion), Text(kTextUnlockCaption),
                        qyl::pbYes | qyl::pbNo) == qyl::pbNo)
    return;
  // Marking the first element is enough to empty the PIN, because reading stops there; the later
  // digits and the delay keep their stored values.
  Item(DataModule().Master, "PinBloccoTastiera")->SetVectorElement(0, kNoDigit);
  ui_->EditPIN->clear();
}
