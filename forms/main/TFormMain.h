// The main window: every page of the program as a sheet of one page control whose tabs are
// hidden, the menus and actions that switch between them, the file dialogs, the members the pages
// share, start-up and closing. The pages fill their sheets; the window forwards to them. The
// concrete window adds the tool bar and the page buttons.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "datamodule/DataModuleInterfaces.h"
#include "forms/main/ScreenScale.h"
#include "forms/common/HourGlass.h"
#include "forms/common/TFormMainMembers.h"
#include "forms/common/TPageHost.h"
#include "update/UpdatePackages.h"

namespace Ui {
class TFormMain;
}
class QActionGroup;
class QMenu;
class QToolButton;
class TFileDialog;
class TFormAggiorna;
class TFormConnetti;
class TImageList;
class TNauriDataModule;
class TDevicePage;
class TDosingPumpPage;
class TPageControl;
class TPowerUnitPage;
class TPumpDimmerPage;
class TSettingsPage;
struct TProxyInfo;
class TSensorChartPage;
class TSystemViewPage;
class TSensorPage;
class TLightDimmerPage;
class TSequencePage;
class TAgendaPage;
class TEthernetPage;
class TFunctionKeyPage;
class TXYProgramsPage;
class TSmsPage;
class TEthernetPeriodicMailSheet;
class TEthernetTimeServerSheet;
class TEthernetFileSystemSheet;
struct TPageRow;

class TFormMain : public QMainWindow,
                  public TPageHost,
                  public TDataModuleHost,
                  public TDataModuleDialogs {
  Q_OBJECT

 public:
  // The data module exists before the window and outlives it. Makes the components; the
  // concrete window runs the start-up steps once its own components exist.
  explicit TFormMain(TNauriDataModule& dataModule, QWidget* owner = nullptr);
  ~TFormMain() override;

  Ui::TFormMain& Form() { return *ui_; }

  // Runs once the first time the program is idle: when 3000 ms have passed since the splash faded
  // in (FCreationTick) it closes the splash and makes the window usable; before that it waits for
  // the rest of the time without blocking.
  virtual void FirstIdle();
  void SelectPageButton(int pageId) override = 0;
  virtual QToolButton* GetPageButton(int pageId) = 0;

  // Page actions: the page of the action's row in the page table opened on its sheet
  // (OpenPage); the sensor actions open the sensor page on their Tag's sensor type.
  void ActionTemperaturaExecute(QAction* sender);
  void ShowPage(QAction* sender);
  // The page (null: the sheet alone) asked first, its sheet made active, the button of the page id
  // pressed, then the page filled.
  void OpenPage(TDevicePage* page, QWidget* sheet, int pageId);

  void LanguageItemClick(QAction* item);
  void ApplyLanguage();

  // Connecting: mode 2 from every caller (the wait box, every device read), 0 adopts the
  // devices only, 3 connects silently. False when the system is not joined.
  void ActionConnettiExecute();
  bool ConnectSystem(int mode);
  void ActionDisconnettiExecute();
  bool ConfirmDisconnect();
  // Opening: the file chosen in OpenDialogConf is loaded only when no device is off line and it
  // describes the connected system.
  void ActionCaricaExecute();
  // The data module's load of a configuration file onto the connected system, with its progress
  // window and the pairing of exchanged devices; false when it failed. Tests may replace it.
  std::function<bool(const QString& fileName)> LoadConfiguration;
  // Saving: the file is fixed when the action runs; the main timer writes it once the module
  // data are read (FSaveState 1 -> 2, or 3 when the write fails or the wait gives up).
  void ActionSalvaExecute();
  void ActionSalvaConNomeExecute();
  void WriteConfigurationFile();
  // The devices compared with the newest update packages, the out-of-date ones updated when the
  // user agrees (TFormMainSystemUpdate.cpp); interactive when the user asked from the menu.
  void ActionAggiornaSistemaExecute();
  void CheckSystemUpdates(bool interactive);
  void UpdateDosingPumps(const QString& imageFile, int version);
  void UpdatePumpDimmers(const QString& imageFile, int version);
  void UpdateDensityInterfaces(const QString& imageFile, int version);
  // The firmware and language update with this window (TFormMainUpdate.cpp): the controller
  // update, the same after a search for a controller stuck in its boot loader, the languages
  // alone, and what the update routines share.
  void ActionProgrammaExecute();
  void MenuAggiornaControllerClick();
  void ActionProgrammaLingueExecute();
  bool FindUpdatePackages(TUpdatePackageList* list, const QString& folder, const QString& pattern,
                          bool sixDigitVersion, bool newestOnly);
  bool SelectControllerPackage();
  int UploadLanguageText(QByteArrayView text, int start, TFormAggiorna* progress, int* charset, int* identifier);
  bool ProgramLanguages(int formerLanguage, bool keepVersion, TFormAggiorna* progress);
  // The module updates with this window (TFormMainModuleUpdate.cpp): the Ethernet module's
  // firmware and web file system, its check alone (false only when the module's flash CRC
  // differs from the package's image), the SMS module, and the image version of a package (0
  // when unreadable). The version arguments are not used.
  void UpdateEthernetModule(const QString& packageFile, int version);
  bool VerifyEthernetFileSystem(const QString& packageFile);
  void UpdateSmsModule(const QString& packageFile, int version);
  int GetFileSystemPackageVersion(const QString& packageFile);
  int GetSmsMemoryPackageVersion(const QString& packageFile);
  void MenuEsciClick();
  void ActionEsciExecute();
  void MenuAboutClick();
  // The settings page and the settings and help menus (TFormMainSettings.cpp).
  void ActionImpostazioniExecute();
  // Also called by the controller's firmware update to set the clock after it.
  void ButtonDataPCClick();
  void ActionSettingPortExecute();
  void ActionSettingImageExecute();
  void LoadBackgroundImage();
  void ActionSettingInternetExecute();
  // Hands over to the on-line updater and ends the program when that succeeded.
  void ActionAggiornaOnLineExecute();
  int LaunchOnlineUpdate(const QString& productName, const QString& programFolder, const QString& languageName,
                         int loginId, const TProxyInfo* proxy, bool firstPicture, bool secondPicture);
  // Ends the program after a hand-over. Tests may replace it.
  std::function<void()> QuitProgram;
  void ActionHelpOnlineExecute();
  void ActionWebServerExecute() {}
  void ActionInfoSistemaExecute();
  // The log page's clear button empties the log list.
  void ButtonCancellaLogAzioniClick();
  // Moves ScrollBox2 by a 25th of its range; false when it has no visible vertical scroll bar.
  bool FormMouseWheel(int wheelDelta);

  // TPageHost
  TFormMainMembers& Members() override { return members_; }
  void SetControlBlinking(QWidget* control, bool on) override;
  TImageList& BigImages() override { return *ImageListBig; }
  TImageList& SmallImages() override { return *ImageListSmall; }
  qyl::DnsResolver& Resolver() override { return *IdDNSResolver; }

  // TDataModuleHost; the live views of the pages show nothing until the pages exist.
  void DisconnectSystem() override;
  void ShowFileSystemProgress(int percent, TUpdateProgressView* form) override;
  void ShowSensorValue(int raw, bool alarm, bool locked) override;
  void ShowPumpStates(const int* states, int pumpCount) override;
  void ShowLightDimmerStates(const int* flags, const int* levels, int lightCount, int moonCount) override;
  void ShowPumpDimmerStates(const int* flags, const int* levels, int pumpCount) override;
  void ShowOutputStates(const int* states, int maxOutputs) override;
  void StepTestSms() override;
  bool SaveWaitsForSmsData() override;

  // TDataModuleDialogs
  void ShowWaitBox(const QString& caption, const QString& text) override;
  void SetWaitText(const QString& text) override;
  void CloseWaitBox() override;
  void SetBusyCursor(bool busy) override;
  std::unique_ptr<TLoadProgressView> OpenLoadProgress() override;
  TMappingResult RunDeviceMapping(TDeviceMappingModel& model) override;

  TScreenScale Scale() const { return scale_; }

  // Status bar: panel 1 the connection on FStatusColor, 2 the controller's time, 3 the main
  // unit's firmware version, 4 the status icons.
  void StatusBarDrawPanel(QPainter& painter, int panel, const QRect& rect);
  // Panel 1 from the connection; panel 3 from the main unit's version once its data are read.
  void UpdateStatusTexts();
  // Called by the data module's refresh on every cycle with the status mask.
  void RefreshStatus(int flags, bool lockedNow) override;
  void DrawStatusIcon(QPainter& painter, int image, QPoint& position);
  // Registers an icon of ImageListSmall that blinks at the position; nothing for another index.
  void AddBlinkingStatusIcon(int image, QPoint& position);
  // The hint flag of the status icon under x from the left edge of the icon panel, -1 none.
  int StatusIconUnderX(int x) const;
  void StatusBarMouseMove(int x, int y);
  // The data module's text of a status flag, the icons' hints and the balloon's text. Tests may
  // replace it.
  std::function<QString(int flag)> StatusFlagText;
  void TimerMainTimer();
  // Removes the blink entries of a kind (TBlinkEntry::Kinds), all of them for 0.
  void ClearBlinkList(uint8_t kind);

  // Non-visual components.
  QActionGroup* ActionList1;
  QActionGroup* LanguageGroup;  // the language items, radio group 2
  TImageList* ImageListBig;
  TImageList* ImageListSmall;
  QTimer* TimerMain;
  qyl::DnsResolver* IdDNSResolver;
  TFileDialog* SaveDialogConf;
  TFileDialog* OpenDialogConf;
  TFileDialog* OpenDialogFirmware;
  TFileDialog* OpenDialogLingue;
  TFileDialog* SaveDialogDati;
  TFileDialog* OpenPictureDialog;
  QMenu* PopupMenuSequenze;
  // The pages, each in its sheet.
  TPowerUnitPage* PowerUnitPage;
  TSettingsPage* SettingsPage;
  TSensorChartPage* ChartPage;
  // The chart page shows and hides.
  void TabGraficoShow();
  void TabGraficoHide();
  TSystemViewPage* SystemViewPage;
  TSensorPage* SensorPage;
  TLightDimmerPage* LightDimmerPage;
  TPumpDimmerPage* PumpDimmerPage;
  TDosingPumpPage* DosingPumpPage;
  TSequencePage* SequencePage;
  TAgendaPage* AgendaPage;
  TFunctionKeyPage* FunctionKeyPage;
  void TabTastiFunzioneShow();
  TXYProgramsPage* XYProgramsPage;
  // The XY programs page's fill and show, which the status refresh runs.
  void TabProgrammiXYShow();
  void ListBoxProgrammiXYClick();
  TSmsPage* SmsPage;
  TEthernetPage* EthernetPage;
  // The Ethernet page's periodic-mail, time-server and web-access sheets.
  TEthernetPeriodicMailSheet* PeriodicMailSheet;
  TEthernetTimeServerSheet* TimeServerSheet;
  TEthernetFileSystemSheet* FileSystemSheet;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

  // The start-up steps: splash, scaling, folders, page tabs and tags, language menu.
  void RunConstructorSteps();

  enum StatusPanel { spHints, spConnection, spTime, spVersion, spIcons };

  TNauriDataModule& dataModule_;
  std::unique_ptr<Ui::TFormMain> ui_;

 private:
  void ShowSplash();
  void ScaleToScreen();
  void SetUpStatusBar();
  void CreateDialogFolders();
  void HidePageTabs();
  void SetPageTags();
  QAction* PageAction(const TPageRow& row);
  void BuildLanguageMenu();
  void ConnectActions();
  void ConnectSettingsActions();
  void ConnectUpdateActions();
  void ApplicationMinimize();
  void ApplicationRestore();
  void FormClose();
  void BeginSave(const QString& fileName);
  void SuperviseSave();
  void BlinkStep();
  void ShowLockedProgramBalloon(QPoint iconPosition);
  void WatchTestMail();
  void EndTestMail();

  TFormMainMembers members_;
  TScreenScale scale_;
  QTimer firstIdleTimer_;
  bool firstIdleDone_ = false;
  QPointer<TFormConnetti> waitBox_;
  std::optional<qyl::forms::HourGlass> hourGlass_;
  QString saveFile_;        // the file the pending or last save writes
  QString connectionFile_;  // the file saved during this connection, empty before
};

// The main window as the rest of the program reaches it; set by the concrete window.
extern TFormMain* FormMain;
