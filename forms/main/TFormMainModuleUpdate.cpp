// The module updates from the main window: the Ethernet module's firmware and web file system,
// the SMS module's firmware and memory, and the image versions of their packages; and the
// progress of a file-system image on the web-access tab.
#include "forms/main/TFormMain.h"
#include "forms/programs/TEthernetFileSystemSheet.h"
#include "update/EthernetUpdate.h"
#include "update/ModulePackage.h"
#include "update/ModuleUpdateTexts.h"
#include "update/SmsUpdate.h"
#include "update/TFormAggiorna.h"
#include "update/UpdateTexts.h"
#include "ui_TFormMain.h"

void TFormMain::UpdateEthernetModule(const QString& packageFile, int) {
  qyl::update::EthernetUpdate(dataModule_).UpdateEthernetModule(packageFile);
}

bool TFormMain::VerifyEthernetFileSystem(const QString& packageFile) {
  return qyl::update::EthernetUpdate(dataModule_).VerifyEthernetFileSystem(packageFile);
}

void TFormMain::ShowFileSystemProgress(int percent, TUpdateProgressView* form) {
  FileSystemSheet->ShowFileSystemProgress(percent);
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
