// The folder "Firmware" beside the program, where update packages are looked for.
#pragma once

#include <QString>

namespace qyl::update {

// The program's folder followed by "/Firmware", or the folder tests set.
QString FirmwareFolder();
// Tests point the search elsewhere; an empty path goes back to the program's folder.
void SetFirmwareFolder(const QString& folder);

}  // namespace qyl::update
