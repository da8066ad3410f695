/*
 * Builds the window in two stages and then routes the user's actions to the pages. The constructor
 * makes the shared components first, then the pages, which get the window as their host;
 * RunConstructorSteps later shows the splash, blocks input and starts the timers, and FirstIdle
 * unblocks the window. A page action is looked up in the page table by its object name and ends in
 * OpenPage, which switches sheet, button and contents. Each way of closing passes through
 * closeEvent, where a connected system needs the user's consent.
 */
#include "forms/main/TFormMain.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include "datamodule/DataModuleTexts.h"
#include "dns/DnsResolver.h"
#include "forms/main/MainWindowTexts.h"
#include "forms/main/PageTable.h"
#include "forms/main/Pictures.h"
#include "forms/main/StartupLog.h"
#include "forms/common/TFileDialog.h"
#include "datamodule/dialogs/TFormConnetti.h"
#include "forms/main/TFormSplash.h"
#include "forms/common/TImageList.h"
#include "forms/devices/TDosingPumpPage.h"
#include "forms/devices/TPowerUnitPage.h"
#include "forms/devices/TPumpDimmerPage.h"
#include "forms/main/TSettingsPage.h"
#include "forms/main/TSensorChartPage.h"
#include "forms/main/TFormAbout.h"
#include "forms/main/TFormInfoSistema.h"
#include "forms/main/TSystemViewPage.h"
#include "forms/main/WindowTitleFit.h"
#include "forms/devices/TSensorPage.h"
#include "forms/devices/TLightDimmerPage.h"
#include "ui_TSystemViewPage.h"
#include "forms/programs/TSequencePage.h"
#include "forms/programs/TAgendaPage.h"
#include "forms/programs/TEthernetFileSystemSheet.h"
#include "forms/programs/TEthernetPeriodicMailSheet.h"
#include "forms/programs/TEthernetTimeServerSheet.h"
#include "forms/programs/TFunctionKeyPage.h"
#include "forms/programs/TXYProgramsPage.h"
#include "forms/programs/TSmsPage.h"
#include "forms/programs/TEthernetPage.h"
#include "datamodule/TNauriDataModule.h"
#include "settings/TQylRegistryData.h"
#include "translator/TTranslator.h"
#include "tag/Tag.h"
#include "clock/Clock.h"
#include "prompt/PromptService.h"
#include "ui_TFormMain.h"

// Null until a window is set here; the destructor clears it again if it still points to the window
// being destroyed.
TFormMain* FormMain = nullptr;

namespace {

// Counted from FCreationTick. The start pause below lies inside this time: 1000 of the 3000 ms
// pass in it.
constexpr uint64_t kSplashMs = 3000;
constexpr uint32_t kStartPauseMs = 1000;
constexpr int kMainTimerMs = 500;
constexpr int kLanguageMenuGroup = 2;

QString ProgramFolder() { return QCoreApplication::applicationDirPath() + QLatin1Char('/'); }

}  // namespace

// The order matters: the pages receive this window as their host, and its image lists and resolver
// are reached by dereferencing the members, so those are made before any page. Components made
// with this window as parent are deleted by Qt with it.
TFormMain::TFormMain(TNauriDataModule& dataModule, QWidget* owner)
    : QMainWindow(owner), dataModule_(dataModule), ui_(std::make_unique<Ui::TFormMain>()) {
  // 1. The members start with their initial values (TFormMainMembers); the window's components.
  ui_->setupUi(this);
  new qyl::mainwindow::TWindowTitleFit(this);
  LoadConfiguration = [this](const QString& fileName) { return dataModule_.LoadConfigurationFile(fileName); };
  StatusFlagText = [this](int flag) { return dataModule_.GetStatusFlagText(flag); };
  ActionList1 = new QActionGroup(this);
  ActionList1->setObjectName(QStringLiteral("ActionList1"));
  // The group only collects the actions; without an exclusion policy, checking one does not
  // uncheck another.
  ActionList1->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
  // The object name decides: direct children starting with Action join the group, so MenuAbout
  // does not.
  for (QAction* action : findChildren<QAction*>(Qt::FindDirectChildrenOnly))
    if (action->objectName().startsWith(QLatin1String("Action"))) ActionList1->addAction(action);
  LanguageGroup = new QActionGroup(this);
  ImageListBig = new TImageList(QStringLiteral("ImageListBig"), QSize(32, 32), this);
  ImageListSmall = new TImageList(QStringLiteral("ImageListSmall"), QSize(16, 16), this);
  FillImageListBig(*ImageListBig);
  FillImageListSmall(*ImageListSmall);
  TimerMain = new QTimer(this);
  TimerMain->setObjectName(QStringLiteral("TimerMain"));
  TimerMain->setInterval(kMainTimerMs);
  IdDNSResolver = new qyl::DnsResolver(this);
  IdDNSResolver->setObjectName(QStringLiteral("IdDNSResolver"));
  SaveDialogConf = new TFileDialog(QStringLiteral("SaveDialogConf"), TFileDialog::Save, this);
  SaveDialogConf->Title = QStringLiteral("Salva la configurazione del sistema in un file");
  OpenDialogConf = new TFileDialog(QStringLiteral("OpenDialogConf"), TFileDialog::Open, this);
  OpenDialogConf->Title = QStringLiteral("Carica la configurazione del sistema da un file");
  for (TFileDialog* dialog : {SaveDialogConf, OpenDialogConf}) dialog->DefaultExt = QStringLiteral("vzd");
  OpenDialogFirmware = new TFileDialog(QStringLiteral("OpenDialogFirmware"), TFileDialog::Open, this);
  OpenDialogLingue = new TFileDialog(QStringLiteral("OpenDialogLingue"), TFileDialog::Open, this);
  SaveDialogDati = new TFileDialog(QStringLiteral("SaveDialogDati"), TFileDialog::Save, this);
  OpenPictureDialog = new TFileDialog(QStringLiteral("OpenPictureDialog"), TFileDialog::Open, this);
  PopupMenuSequenze = new QMenu(this);
  PopupMenuSequenze->setObjectName(QStringLiteral("PopupMenuSequenze"));
  PowerUnitPage = new TPowerUnitPage(*this, dataModule_, ui_->TabPowerUnit);
  SettingsPage = new TSettingsPage(*this, dataModule_, ui_->TabImpostazioni);
  ChartPage = new TSensorChartPage(*this, dataModule_, ui_->TabGrafico, ui_->ActionEsportaDati, SaveDialogDati);
  ChartPage->BindChart(*ui_->Chart1);
  connect(ChartPage, &TSensorChartPage::Shown, this, &TFormMain::TabGraficoShow);
  connect(ChartPage, &TSensorChartPage::Hidden, this, &TFormMain::TabGraficoHide);
  SystemViewPage = new TSystemViewPage(*this, dataModule_, ui_->TabData, *ui_->PageGridDispositivi);
  SensorPage = new TSensorPage(*this, dataModule_, ui_->TabSensori);
  LightDimmerPage = new TLightDimmerPage(*this, dataModule_, ui_->TabDimmerLuce);
  // SystemViewPage must exist by now, because the demonstration note is a label on its form
  // although the light page decides when it shows.
  connect(LightDimmerPage, &TLightDimmerPage::DemonstrationNoteShown, SystemViewPage->Form().LabelLuciDemo,
          &QWidget::setVisible);
  // The light programs' chart hands its mouse to the history chart's handlers.
  ChartPage->BindChart(LightDimmerPage->ProgramChart());
  PumpDimmerPage = new TPumpDimmerPage(*this, dataModule_, ui_->TabDimmerPompe);
  DosingPumpPage = new TDosingPumpPage(*this, dataModule_, ui_->TabPompe);
  SequencePage = new TSequencePage(*this, dataModule_, ui_->TabSequenze, *PopupMenuSequenze);
  AgendaPage = new TAgendaPage(*this, dataModule_, ui_->TabAgenda);
  FunctionKeyPage = new TFunctionKeyPage(*this, dataModule_, ui_->TabTastiFunzione);
  // pageShown reports every sheet of the control, so the sheet is compared before the function key
  // page is run.
  connect(ui_->PageControl, &TPageControl::pageShown, this, [this](QWidget* page) {
    if (page == ui_->TabTastiFunzione) TabTastiFunzioneShow();
  });
  XYProgramsPage = new TXYProgramsPage(*this, dataModule_, ui_->TabProgrammiXY);
  SmsPage = new TSmsPage(*this, dataModule_, ui_->TabSMS);
  EthernetPage = new TEthernetPage(*this, dataModule_, *ui_->PageControlEthernet);
  PeriodicMailSheet = new TEthernetPeriodicMailSheet(*this, dataModule_, ui_->TabMailPeriodica);
  TimeServerSheet = new TEthernetTimeServerSheet(*this, dataModule_, ui_->TabSNTP);
  FileSystemSheet = new TEthernetFileSystemSheet(*this, dataModule_, ui_->TabFileSystem);
  // The Ethernet page's own sheets fill as the page does; these three when they are shown, also
  // when the page opens on one of them.
  const auto fillSheet = [this](QWidget* sheet) {
    // Both connections below keep their own copy of this lambda. It captures only the window
    // pointer, so it stays usable after the constructor returns. Other sheets match no line and
    // nothing happens.
    if (sheet == ui_->TabMailPeriodica) PeriodicMailSheet->FillSheet();
    if (sheet == ui_->TabSNTP) TimeServerSheet->FillSheet();
    if (sheet == ui_->TabFileSystem) FileSystemSheet->FillSheet();
  };
  connect(ui_->PageControlEthernet, &TPageControl::pageShown, this, fillSheet);
  connect(EthernetPage, &TEthernetPage::Filled, this,
          [this, fillSheet] { fillSheet(ui_->PageControlEthernet->currentWidget()); });
  ConnectActions();
}

// The constructor's steps, run once the concrete window's own components exist, as a form's
// components all exist before its constructor's body runs.
void TFormMain::RunConstructorSteps() {
  // 2. - 3. The program's icon; the splash fades in.
  QApplication::setWindowIcon(ProgramIcon());
  ShowSplash();
  // 5. - 6. The splash time starts now; the first idle moment ends it. Until then the window takes
  // no input.
  members_.FCreationTick = qyl::CurrentClock().TickMs();
  // FirstIdle enables the window again; if it never ran, the window would stay without input.
  setEnabled(false);
  firstIdleTimer_.setSingleShot(true);
  connect(&firstIdleTimer_, &QTimer::timeout, this, &TFormMain::FirstIdle);
  // A zero interval fires as soon as the event loop handles timers. If the splash time is not over
  // by then, FirstIdle restarts the same single-shot timer for the rest.
  firstIdleTimer_.start(0);
  // 7.
  QApplication::setOverrideCursor(Qt::BusyCursor);
  // The start tick was taken before this pause, so the pause shortens the later wait instead of
  // adding to it.
  qyl::CurrentClock().Wait(kStartPauseMs);
  // 8. - 9.
  ScaleToScreen();
  SetUpStatusBar();
  // 10.
  CreateDialogFolders();
  // 11. - 13.
  HidePageTabs();
  members_.FStatusColor = qyl::forms::clRed;
  SetPageTags();
  // 16.
  BuildLanguageMenu();
  // 17.
  ui_->MenuAggiornaController->setVisible(false);
  ui_->ActionProgrammaLingue->setVisible(false);
  ui_->ActionWebServer->setVisible(false);
  // 18.
  LoadBackgroundImage();
  // 19. - 22.: the keypad pictures, the light page's buttons and the time formats are set by the
  // pages that own them; FFileSystemPackages is one of the members.
  TimerMain->start();
}

// Defined here because the unique_ptr needs the complete Ui::TFormMain to delete it. The global
// pointer is cleared only when it means this window, so another window's registration survives.
TFormMain::~TFormMain() {
  if (FormMain == this) FormMain = nullptr;
}

// The splash has no parent; FirstIdle closes and deletes it. The tick is taken after FadeIn
// returns, so time spent in that call does not count towards the splash time.
void TFormMain::ShowSplash() {
  FormSplash = new TFormSplash();
  FormSplash->FadeIn();
  qCInfo(lcStartup) << "splash shown";
}

void TFormMain::ScaleToScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen the scale is worked out for 800 by 600.
  scale_ = ScreenScale(screen ? screen->size() : QSize(800, 600));
  PumpDimmerPage->ScaleProgramGrid(scale_.W, scale_.B);
  // While this policy holds, the bar is not visible, FormMouseWheel returns false and the wheel
  // event goes to QMainWindow.
  ui_->ScrollBox2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TFormMain::CreateDialogFolders() {
  const QString folder = ProgramFolder();
  // Opening and saving share one folder, which is why the loop below names only the save dialog's
  // path for both.
  OpenDialogConf->InitialDir = SaveDialogConf->InitialDir = folder + QStringLiteral("Configurations");
  OpenDialogFirmware->InitialDir = folder + QStringLiteral("Firmware");
  OpenDialogLingue->InitialDir = folder + QStringLiteral("Languages");
  OpenPictureDialog->InitialDir = folder + QStringLiteral("Photo gallery");
  // mkpath also creates missing parents and succeeds when the folder is already there, so this can
  // run at every start.
  for (const QString& path : {SaveDialogConf->InitialDir, OpenDialogFirmware->InitialDir, OpenPictureDialog->InitialDir})
    QDir().mkpath(path);
}

void TFormMain::HidePageTabs() {
  // Without tabs the user cannot change sheets directly; switching is left to code such as
  // OpenPage.
  for (TPageControl* pages : {ui_->PageControl, ui_->PageGridDispositivi})
    pages->SetTabsVisible(false);
  ui_->PageControl->setCurrentWidget(ui_->TabDisconnesso);
  ui_->PageGridDispositivi->setCurrentWidget(ui_->TabUDPDosimetriche);
}

// Rows with idInTag get their page id written into the action's Tag, and ShowPage reads it back
// from there. It must therefore run before such an action is triggered. The other rows keep the id
// in the table.
void TFormMain::SetPageTags() {
  for (const TPageRow& row : PageTable())
    if (row.idInTag) qyl::forms::SetTag(PageAction(row), row.pageId);
}

// Adds one checkable item per language of the translator. When the library is not loaded the count
// is 0: the menu gets no item and no stored language passes the range check at the end.
void TFormMain::BuildLanguageMenu() {
  TTranslator& translator = *dataModule_.Translator;
  const int count = translator.IsLoaded() ? translator.MaxLanguages() : 0;
  LanguageGroup->setExclusive(true);
  for (int n = 0; n < count; ++n) {
    auto* item = new QAction(translator.GetFirstString(n), ui_->MenuLingua);
    item->setObjectName(QStringLiteral("MenuLingua%1").arg(n));
    item->setCheckable(true);
    item->setProperty("GroupIndex", kLanguageMenuGroup);
    // The tag is the language's number in the translator, counted from 0.
    qyl::forms::SetTag(item, n);
    LanguageGroup->addAction(item);
    ui_->MenuLingua->addAction(item);
    connect(item, &QAction::triggered, this, [this, item] { LanguageItemClick(item); });
  }
  // A stored language the library does not hold (negative ones too) selects nothing.
  const int stored = dataModule_.QylRegistryData->GetIntData(QStringLiteral("Language"));
  // The position in the menu equals the language number only as long as nothing stands before
  // these items. trigger() checks the item and also runs LanguageItemClick, as a user's click
  // would; setChecked would not emit triggered.
  if (stored >= 0 && stored < count) ui_->MenuLingua->actions().at(stored)->trigger();
}

void TFormMain::ConnectActions() {
  for (const TPageRow& row : PageTable()) {
    QAction* action = PageAction(row);
    // triggered passes only the checked state, so the action itself is captured to tell ShowPage
    // which one was used.
    connect(action, &QAction::triggered, this, [this, action] { ShowPage(action); });
  }
  // The light action opens the sensor page, with the sensor type taken from its own Tag.
  connect(ui_->ActionLuci, &QAction::triggered, this, [this] { ActionTemperaturaExecute(ui_->ActionLuci); });
  connect(ui_->ActionEsci, &QAction::triggered, this, &TFormMain::ActionEsciExecute);
  connect(ui_->ActionConnetti, &QAction::triggered, this, &TFormMain::ActionConnettiExecute);
  connect(ui_->ActionDisconnetti, &QAction::triggered, this, &TFormMain::ActionDisconnettiExecute);
  connect(ui_->ActionCarica, &QAction::triggered, this, &TFormMain::ActionCaricaExecute);
  connect(ui_->ActionSalva, &QAction::triggered, this, &TFormMain::ActionSalvaExecute);
  connect(ui_->ActionSalvaConNome, &QAction::triggered, this, &TFormMain::ActionSalvaConNomeExecute);
  connect(ui_->MenuAbout, &QAction::triggered, this, &TFormMain::MenuAboutClick);
  connect(ui_->ActionInfoSistema, &QAction::triggered, this, &TFormMain::ActionInfoSistemaExecute);
  connect(ui_->ButtonCancellaLogAzioni, &QPushButton::clicked, this, &TFormMain::ButtonCancellaLogAzioniClick);
  ConnectSettingsActions();
  ConnectUpdateActions();
}

// Ends the splash time or waits for the rest of it. With a start tick of 10000 the time is due at
// 13000; a call at 11200 restarts the timer for 1800 ms and returns. The flag makes later calls do
// nothing.
void TFormMain::FirstIdle() {
  if (firstIdleDone_) return;
  const uint64_t due = members_.FCreationTick + kSplashMs;
  const uint64_t now = qyl::CurrentClock().TickMs();
  // Compared before subtracting, since both values are unsigned and due - now would wrap once the
  // time has passed.
  if (now < due) {
    firstIdleTimer_.start(static_cast<int>(due - now));
    return;
  }
  firstIdleDone_ = true;
  firstIdleTimer_.stop();
  if (FormSplash) {
    FormSplash->close();
    delete FormSplash;
    FormSplash = nullptr;
  }
  setEnabled(true);
  // Enabling the window does not change an action's own enabled state, so these four are enabled
  // separately.
  for (QAction* action : {ui_->ActionConnetti, ui_->ActionProgramma, ui_->ActionEsci, ui_->MenuAbout})
    action->setEnabled(true);
  // Undoes the one setOverrideCursor of RunConstructorSteps. Qt stacks override cursors, so the
  // two calls must stay paired.
  QApplication::restoreOverrideCursor();
  qCInfo(lcStartup) << "usable";
}

// The first row whose action name equals the sender's object name decides, and the search ends
// there. An action without a row does nothing.
void TFormMain::ShowPage(QAction* sender) {
  for (const TPageRow& row : PageTable())
    if (QLatin1String(row.action) == sender->objectName())
      return OpenPage(PageOf(row, *this), findChild<QWidget*>(QString::fromLatin1(row.sheet)),
                      row.idInTag ? qyl::forms::Tag(sender) : row.pageId);
}

// The name in the table must be the action's object name in this window, as findChild returns null
// otherwise and the callers use the result directly.
QAction* TFormMain::PageAction(const TPageRow& row) { return findChild<QAction*>(QString::fromLatin1(row.action)); }

void TFormMain::OpenPage(TDevicePage* page, QWidget* sheet, int pageId) {
  // A refusal comes before anything has changed, so the former sheet and its pressed button stay
  // as they were.
  if (page && !page->OpenFirst()) return;
  ui_->PageControl->setCurrentWidget(sheet);
  SelectPageButton(pageId);
  if (page) page->Open(pageId);
}

void TFormMain::TabProgrammiXYShow() { XYProgramsPage->TabProgrammiXYShow(); }

void TFormMain::ListBoxProgrammiXYClick() { XYProgramsPage->ListBoxProgrammiXYClick(); }

// The Tag serves twice: as the page id whose button is pressed and as the value the sensor page is
// opened with.
void TFormMain::ActionTemperaturaExecute(QAction* sender) {
  OpenPage(SensorPage, ui_->TabSensori, qyl::forms::Tag(sender));
}

// Off line there is nothing to lose and no question is asked. Connected, any answer other than Yes
// counts as a refusal.
bool TFormMain::ConfirmDisconnect() {
  if (!dataModule_.IsConnected()) return true;
  return qyl::Prompt().Ask(qyl::PromptIcon::Question, dataModule_.Translator->GetString(txConfirmDisconnect),
                           QString::fromLatin1(kApplicationTitle), qyl::pbYes | qyl::pbNo) == qyl::pbYes;
}

// The exit menu and action only call close(), so they arrive here as the title bar's button does.
// An ignored event keeps the window open and the connection up.
void TFormMain::closeEvent(QCloseEvent* event) {
  if (!ConfirmDisconnect()) {
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
}

// Runs after consent was given or not needed, hence the new check of the connection. The shared
// lists are emptied after the disconnection; 0 removes blink entries of every kind.
void TFormMain::FormClose() {
  if (dataModule_.IsConnected()) DisconnectSystem();
  members_.FChartTraces.clear();
  ClearBlinkList(0);
  members_.FFileSystemPackages.clear();
}

void TFormMain::TabGraficoShow() { ChartPage->TabGraficoShow(); }

void TFormMain::TabGraficoHide() { ChartPage->TabGraficoHide(); }

void TFormMain::MenuEsciClick() { close(); }

void TFormMain::ActionEsciExecute() { close(); }

void TFormMain::MenuAboutClick() {
  // The connection is passed on because the box reads the bus library's version through it. The
  // box lives on the stack and ends with this call.
  TFormAbout about(*dataModule_.QylMsConnection, this);
  qyl::Prompt().RunDialog(about);
}

void TFormMain::TabTastiFunzioneShow() { FunctionKeyPage->TabTastiFunzioneShow(); }

void TFormMain::ActionInfoSistemaExecute() {
  TFormInfoSistema information(dataModule_, this);
  qyl::Prompt().RunDialog(information);
}

void TFormMain::ButtonCancellaLogAzioniClick() { ui_->ListBoxLogAzioni->clear(); }

bool TFormMain::FormMouseWheel(int wheelDelta) {
  QScrollBar* bar = ui_->ScrollBox2->verticalScrollBar();
  if (!bar->isVisible()) return false;
  // A range of 0 to 500 gives a step of 20. A positive delta moves towards the minimum, and
  // setValue keeps the result within the range.
  const int step = (bar->maximum() - bar->minimum()) / 25;
  bar->setValue(bar->value() + (wheelDelta > 0 ? -step : step));
  return true;
}

void TFormMain::wheelEvent(QWheelEvent* event) {
  if (FormMouseWheel(event->angleDelta().y()))
    event->accept();
  else
    QMainWindow::wheelEvent(event);
}

void TFormMain::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowStateChange) {
    // The old state tells a restore from other changes: going from normal to maximized has no
    // minimized bit before or after and runs neither handler.
    const auto before = static_cast<QWindowStateChangeEvent*>(event)->oldState();
    if (isMinimized())
      ApplicationMinimize();
    else if (before & Qt::WindowMinimized)
      ApplicationRestore();
  }
  QMainWindow::changeEvent(event);
}

void TFormMain::ApplicationMinimize() { QToolTip::hideText(); }

// The next refresh repaints the status icons even when the mask is unchanged.
void TFormMain::ApplicationRestore() { members_.FStatusFlags = 0; }

// Repeated calls are harmless: a control already in the list is not added twice, and switching off
// one that is not listed changes nothing.
void TFormMain::SetControlBlinking(QWidget* control, bool on) {
  auto& list = members_.FBlinkList;
  const auto found = std::find_if(list.begin(), list.end(), [control](const TBlinkEntry& entry) {
    return entry.Kind == TBlinkEntry::Control && entry.Target == control;
  });
  if (found != list.end() && !on) {
    // Blinking may have left the control hidden at this moment, so it is shown before its entry
    // goes.
    control->setVisible(true);
    list.erase(found);
  } else if (found == list.end() && on) {
    list.push_back({TBlinkEntry::Control, 0, control, 0, 0});
  }
  // Taken from the whole list, because entries of other controls or kinds may still need the
  // blinking.
  members_.FBlinkListActive = !list.empty();
}

// The box is made at the first call and reused until CloseWaitBox; later calls only pass new texts
// to it.
void TFormMain::ShowWaitBox(const QString& caption, const QString& text) {
  if (!waitBox_) waitBox_ = new TFormConnetti(this);
  waitBox_->ShowWaiting(caption, text);
}

void TFormMain::SetWaitText(const QString& text) {
  if (waitBox_) waitBox_->SetWaitText(text);
}

// Deleting a null pointer does nothing, so closing without a box is allowed. The QPointer turns
// null by itself, and the next ShowWaitBox makes a new box.
void TFormMain::CloseWaitBox() { delete waitBox_; }

void TFormMain::SetBusyCursor(bool busy) {
  // Calls do not nest: a second true is ignored, and a single false ends the busy cursor however
  // often it was requested.
  if (busy == hourGlass_.has_value()) return;
  if (busy)
    hourGlass_.emplace();
  else
    hourGlass_.reset();
}
