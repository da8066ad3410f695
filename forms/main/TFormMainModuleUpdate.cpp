// The module updates from the main window: the Ethernet module's firmware and web file system,
// the SMS module's firmware and memory, and the image versions of their packages.
#include "forms/main/TFormMain.h"

void TFormMain::UpdateEthernetModule(const QString&, int) {}

bool TFormMain::VerifyEthernetFileSystem(const QString&) { return true; }

void TFormMain::ShowFileSystemProgress(int, TUpdateProgressView*) {}

void TFormMain::UpdateSmsModule(const QString&, int) {}

int TFormMain::GetFileSystemPackageVersion(const QString&) { return 0; }

int TFormMain::GetSmsMemoryPackageVersion(const QString&) { return 0; }
