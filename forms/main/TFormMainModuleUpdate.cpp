// The module updates from the main window: the Ethernet module's firmware and web file system,
// the SMS module's firmware and memory, and the image versions of their packages; and the
// progress of a file-system image on the web-access tab.
#include <QLabel>
#include <QProgressBar>

#include "forms/main/TFormMain.h"
#include "update/EthernetUpdate.h"
#include "update/ModulePackage.h"
#include "update/ModuleUpdateTexts.h"
#include "update/SmsUpdate.h"
#include "update/TFormAggiorna.h"
#include "update/UpdateTexts.h"
#include "ui_TFormMain.h"

namespace {

// The tab's control of that name; made there when no page has made it yet.
template <typename Control>
Control& TabControl(QWidget& tab, const char* name, int top) {
  if (auto* control = tab.findChild<Control*>(QLatin1String(name))) return *control;
  auto* control = new Control(&tab);
  control->setObjectName(QLatin1String(name));
  control->move(8, top);
  control->show();
  return *control;
}

}  // namespace

void TFormMain::UpdateEthernetModule(const QString& packageFile, int) {
  qyl::update::EthernetUpdate(dataModule_).UpdateEthernetModule(packageFile);
}

bool TFormMain::VerifyEthernetFileSystem(const QString& packageFile) {
  return qyl::update::EthernetUpdate(dataModule_).VerifyEthernetFileSystem(packageFile);
}

void TFormMain::ShowFileSystemProgress(int percent, TUpdateProgressView* form) {
  QWidget& tab = *ui_->TabFileSystem;
  TabControl<QProgressBar>(tab, "ProgressBarFileSystem", 8).setValue(percent);
  TabControl<QLabel>(tab, "LabelPosFileSystem", 40).setText(QString::number(percent) + QStringLiteral(" %"));
  if (form) form->AddUpdateProgress(1, 1);
}

void TFormMain::UpdateSmsModule(const QString& packageFile, int) {
  qyl::update::SmsUpdate(dataModule_).UpdateSmsModule(packageFile);
}

int TFormMain::GetFileSystemPackageVersion(const QString& packageFile) {
  return qyl::update::PackageImageVersion(packageFile, txFileSystemCaption, txFileSystemImageInvalid);
}

int TFormMain::GetSmsMemoryPackageVersion(const QString& packageFile) {
  return qyl::update::PackageImageVersion(packageFile, txSmsUpdateCaption, txSmsMemoryImageInvalid);
}
