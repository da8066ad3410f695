// The settings page's forwards and the settings and help menus: serial port, internet settings,
// background picture, on-line update and the user's manual.
#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QLabel>

#include "datamodule/TNauriDataModule.h"
#include "forms/common/TFileDialog.h"
#include "forms/main/HelpFile.h"
#include "forms/main/OnlineUpdate.h"
#include "forms/main/TFormImpostaInternet.h"
#include "forms/main/TFormImpostaSeriale.h"
#include "forms/main/TFormMain.h"
#include "forms/main/TSettingsPage.h"
#include "prompt/PromptService.h"
#include "settings/TQylRegistryData.h"
#include "shell/Shell.h"
#include "texts/TextSource.h"
#include "translator/TTranslator.h"
#include "ui_TFormImpostaSeriale.h"
#include "ui_TFormMain.h"

namespace {

constexpr int kTextOk = 183;
constexpr int kTextPortCaption = 308;
constexpr int kTextPortLabel = 309;
constexpr int kTextAutoDetect = 339;
constexpr int kTextUpdateCaption = 322;
constexpr int kTextUpdateQuestion = 326;
constexpr int kTextUpdateFailed = 327;
constexpr int kTextHelpCaption = 399;
constexpr int kTextNoManual = 401;
constexpr int kTextPictureCaption = 620;
constexpr int kTextPictureFailed = 622;
constexpr int kLoginResource = 11002;
constexpr char kProductName[] = "Pellumar Quorin";

QString ProgramFolder() { return QCoreApplication::applicationDirPath() + QLatin1Char('/'); }

}  // namespace

// Must run before the on-line update can be used, because ActionAggiornaOnLineExecute ends the
// program through QuitProgram, which is set here. Holding the quit in a callable lets it be
// replaced without touching the update code.
void TFormMain::ConnectSettingsActions() {
  QuitProgram = [] { QCoreApplication::quit(); };
  OpenPictureDialog->Filter = QStringLiteral("*.bmp;*.jpg;*.jpeg|*.bmp;*.jpg;*.jpeg");
  connect(ui_->ActionSettingPort, &QAction::triggered, this, &TFormMain::ActionSettingPortExecute);
  connect(ui_->ActionSettingImage, &QAction::triggered, this, &TFormMain::ActionSettingImageExecute);
  connect(ui_->ActionSettingInternet, &QAction::triggered, this, &TFormMain::ActionSettingInternetExecute);
  connect(ui_->ActionAggiornaOnLine, &QAction::triggered, this, &TFormMain::ActionAggiornaOnLineExecute);
  connect(ui_->ActionHelpOnline, &QAction::triggered, this, &TFormMain::ActionHelpOnlineExecute);
  connect(ui_->ActionWebServer, &QAction::triggered, this, &TFormMain::ActionWebServerExecute);
}

void TFormMain::ActionImpostazioniExecute() { ShowPage(ui_->ActionImpostazioni); }

void TFormMain::ButtonDataPCClick() { SettingsPage->ButtonDataPCClick(); }

// Settings go into the form before it runs and come back out of its controls afterwards, so the
// dialog itself never touches the stored values.
void TFormMain::ActionSettingPortExecute() {
  TQylRegistryData& settings = *dataModule_.QylRegistryData;
  TFormImpostaSeriale dialog;
  Ui::TFormImpostaSeriale& form = dialog.Form();
  dialog.setWindowTitle(qyl::Text(kTextPortCaption));
  form.CheckAutoDetect->setText(qyl::Text(kTextAutoDetect));
  form.LabelCom->setText(qyl::Text(kTextPortLabel));
  form.ButtonOk->setText(qyl::Text(kTextOk));
  form.CheckAutoDetect->setChecked(settings.GetIntData(QStringLiteral("AutoDetectPort")) != 0);
  // A stored port past the list keeps the first one chosen.
  const int port = settings.GetIntData(QStringLiteral("Port"));
  // The stored port is the zero-based position in the combo box, not a port number: 2 selects the
  // third entry. An empty list would store -1, which the lower bound turns away at the next
  // opening.
  if (port >= 0 && port < form.ComboPorta->count()) form.ComboPorta->setCurrentIndex(port);
  qyl::Prompt().RunDialog(dialog);
  // Whatever closed the dialog, the choice shown is kept.
  settings.SetIntData(QStringLiteral("Port"), form.ComboPorta->currentIndex());
  settings.SetIntData(QStringLiteral("AutoDetectPort"), form.CheckAutoDetect->isChecked() ? 1 : 0);
}

// Cancelling the file dialog leaves both the stored path and the shown picture as they were.
void TFormMain::ActionSettingImageExecute() {
  if (!OpenPictureDialog->Execute()) return;
  // The path has to be stored first, since LoadBackgroundImage takes no argument and reads the
  // file name back from the settings.
  dataModule_.QylRegistryData->SetStringData(QStringLiteral("BackGround"), OpenPictureDialog->FileName);
  LoadBackgroundImage();
}

void TFormMain::LoadBackgroundImage() {
  const QString fileName = dataModule_.QylRegistryData->GetStringData(QStringLiteral("BackGround"));
  // No picture chosen, or a file that has since been moved or deleted, is passed over without a
  // message. Only a file that exists but cannot be decoded is reported.
  if (fileName.isEmpty() || !QFile::exists(fileName)) return;
  const QImage picture = QImageReader(fileName).read();
  // QImageReader gives a null image when decoding fails. Returning here keeps the picture already
  // on the page.
  if (picture.isNull()) {
    qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, qyl::Text(kTextPictureFailed), qyl::Text(kTextPictureCaption));
    return;
  }
  ui_->ImageBk->setPixmap(QPixmap::fromImage(picture));
}

void TFormMain::ActionSettingInternetExecute() {
  // The dialog works on the settings object itself, so nothing has to be copied back here after it
  // closes.
  TFormImpostaInternet dialog(*dataModule_.QylRegistryData);
  qyl::Prompt().RunDialog(dialog);
}

void TFormMain::ActionAggiornaOnLineExecute() {
  // The update ends in closing the program, so it is offered only while no system is connected;
  // otherwise the action does nothing.
  if (dataModule_.IsConnected()) return;
  const QString caption = qyl::Text(kTextUpdateCaption);
  if (qyl::Prompt().Ask(qyl::PromptIcon::Question, qyl::Text(kTextUpdateQuestion), caption,
                        qyl::pbYes | qyl::pbNo) == qyl::pbNo)
    return;
  const TQylRegistryData& settings = *dataModule_.QylRegistryData;
  // Filled afresh from the settings at each start, so a change made in the internet dialog counts
  // at once. The structure lives on this stack frame and is copied into the request before the
  // call returns.
  TProxyInfo proxy;
  proxy.Passive = settings.GetIntData(QStringLiteral("Passive")) != 0;
  proxy.UseProxy = settings.GetIntData(QStringLiteral("UseProxy")) != 0;
  proxy.ProxyName = settings.GetStringData(QStringLiteral("ProxyName"));
  proxy.ProxyPort = settings.GetIntData(QStringLiteral("ProxyPort"));
  const TTranslator& translator = *dataModule_.Translator;
  // Language names can carry the ampersand that marks a menu shortcut; it is removed so that a
  // name such as "&English" is passed on as "English".
  const QString language = translator.GetFirstString(translator.LinguaCorrente()).remove(QLatin1Char('&'));
  const int result =
      LaunchOnlineUpdate(QString::fromLatin1(kProductName), ProgramFolder(), language, kLoginResource, &proxy, true, true);
  // On success the program quits at once and shows nothing more. Every other result is put as a
  // number into the failure message, and the program goes on running.
  if (result == qyl::forms::hoDone) {
    QuitProgram();
    return;
  }
  qyl::Prompt().ShowMessage(qyl::PromptIcon::Error,
                            translator.GetComposedString(kTextUpdateFailed, QString::number(result)), caption);
}

// Packs the arguments into one request and adds the path of the running executable. The qualified
// call at the end reaches the free function of the same name, whose result goes back unchanged.
int TFormMain::LaunchOnlineUpdate(const QString& productName, const QString& programFolder, const QString& languageName,
                                  int loginId, const TProxyInfo* proxy, bool firstPicture, bool secondPicture) {
  qyl::forms::THandOverRequest request;
  request.ProductName = productName;
  request.ProgramFile = QCoreApplication::applicationFilePath();
  request.ProgramFolder = programFolder;
  request.LanguageName = languageName;
  request.LoginId = loginId;
  // A null proxy is allowed and leaves the request's own default proxy values in place.
  if (proxy) request.Proxy = *proxy;
  request.FirstPicture = firstPicture;
  request.SecondPicture = secondPicture;
  return qyl::forms::LaunchOnlineUpdate(request);
}

void TFormMain::ActionHelpOnlineExecute() {
  const TTranslator& translator = *dataModule_.Translator;
  // The search is made in the Help folder beside the executable, with the current language's first
  // string as the key. An empty result means that no manual was found, and then the shell is not
  // called.
  const QString manual =
      qyl::forms::FindHelpFile(ProgramFolder() + QStringLiteral("Help"), translator.GetFirstString(translator.LinguaCorrente()));
  if (manual.isEmpty()) {
    qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, qyl::Text(kTextNoManual), qyl::Text(kTextHelpCaption));
    return;
  }
  qyl::CurrentShell().Open(manual);
}
