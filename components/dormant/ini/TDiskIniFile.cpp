/*
 * Loads the file's lines on construction, then clears the Modified flag that parsing sets.
 */
#include "dormant/ini/TDiskIniFile.h"

#include <QFile>

TDiskIniFile::TDiskIniFile(const QString& fileName) : fileName_(fileName) {
  QFile file(fileName);
  if (file.open(QIODevice::ReadOnly)) SetStrings(SplitIniLines(file.readAll()));
  Modified = false;
}
