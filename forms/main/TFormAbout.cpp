/*
 * Fills the about dialog with its texts, logo and the versions of the program and the library. The
 * constructor does all of this and uses the connection only to ask for the library version. Two
 * labels act as links: the event filter passes a left click to their click methods, which open the
 * target through the shell.
 */
#include "forms/main/TFormAbout.h"

#include <QMouseEvent>
#include <QStringList>
#include <QUrl>

#include "connection/TQylMsConnection.h"
#include "datamodule/DataModuleTexts.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/dialogs/CentreOnScreen.h"
#include "forms/main/Pictures.h"
#include "shell/Shell.h"
#include "texts/TextSource.h"
#include "ui_TFormAbout.h"

namespace {

enum AboutText { txOk = 183, txProgramVersion = 187, txLibraryVersion = 188 };

QString JoinedNumbers(std::initializer_list<uint32_t> parts) {
  QStringList texts;
  for (uint32_t part : parts) texts << QString::number(part);
  return texts.join(QLatin1Char('.'));
}

}  // namespace

TFormAbout::TFormAbout(TQylMsConnection& connection, QWidget* owner)
    : QDialog(owner), ui_(std::make_unique<Ui::TFormAbout>()) {
  ui_->setupUi(this);
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  ui_->ImageAbout->setPixmap(LogoPicture());
  const QString title = QString::fromLatin1(kApplicationTitle);
  setWindowTitle(title);
  ui_->LabelApp->setText(title);
  ui_->ButtonOk->setText(qyl::Text(txOk));
  ui_->LabelVersione->setText(qyl::Text(txProgramVersion));
  ui_->LabelVersioneMS->setText(qyl::Text(txLibraryVersion));
  ui_->LabelCopyRight->setText(QStringLiteral(QYL_MAKER_COPYRIGHT));
  ui_->LabelLink->setText(QStringLiteral(QYL_MAKER_WEB));
  ui_->LabelMail->setText(QStringLiteral(QYL_MAKER_MAIL));
  // A QLabel has no clicked signal, so the dialog filters the events of both labels and gives them
  // the palette's link colour.
  for (QLabel* link : {ui_->LabelLink, ui_->LabelMail}) {
    QPalette palette = link->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Link));
    link->setPalette(palette);
    link->installEventFilter(this);
  }
  connect(ui_->ButtonOk, &QPushButton::clicked, this, &QDialog::accept);

  uint32_t high = 0;
  uint32_t low = 0;
  TNauriDataModule::GetProgramFileVersion(high, low);
  if (high != 0 || low != 0) ui_->LabVer->setText(JoinedNumbers({high >> 16, high & 0xFFFF, low >> 16, low & 0xFFFF}));
  ShowLibraryVersion(connection);
}

// Defined here, where ui_TFormAbout.h makes the type complete, as deleting the held object
// requires.
TFormAbout::~TFormAbout() = default;

// A library that fails to load has shown its own message; the version then stays unknown.
void TFormAbout::ShowLibraryVersion(TQylMsConnection& connection) {
  // A library loaded just for this question is unloaded again, while one that was already loaded
  // stays so for its other users.
  const bool wasLoaded = connection.IsLoaded();
  if (!wasLoaded && !connection.LoadDll()) return;
  TFileVersionData version{};
  if (connection.GetDllVersion(&version))
    ui_->LabVerDll->setText(JoinedNumbers({version.Major, version.Minor, version.Release, version.Build}));
  if (!wasLoaded) connection.UnloadDll();
}

void TFormAbout::LabelLinkClick() {
  // fromUserInput adds a scheme when the label shows a bare host name.
  qyl::CurrentShell().Open(QUrl::fromUserInput(ui_->LabelLink->text()).toString());
}

void TFormAbout::LabelMailClick() { qyl::CurrentShell().Open(QStringLiteral("mailto:") + ui_->LabelMail->text()); }

bool TFormAbout::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (watched == ui_->LabelLink) LabelLinkClick();
    if (watched == ui_->LabelMail) LabelMailClick();
  }
  // The event goes on to the base class, so the labels still receive their clicks.
  return QDialog::eventFilter(watched, event);
}

// Centring is repeated at each show, so a dialog moved earlier comes back to the middle.
void TFormAbout::showEvent(QShowEvent* event) {
  qyl::datamodule::CentreOnScreen(*this);
  QDialog::showEvent(event);
}
