/*
 * Keeps one override for the whole process; while it is empty, the path comes from
 * applicationDirPath, which needs an existing QCoreApplication.
 */
#include "update/UpdateFolders.h"

#include <QCoreApplication>

namespace qyl::update {
namespace {

QString& FolderOverride() {
  static QString folder;
  return folder;
}

}  // namespace

QString FirmwareFolder() {
  if (!FolderOverride().isEmpty()) return FolderOverride();
  return QCoreApplication::applicationDirPath() + QStringLiteral("/Firmware");
}

void SetFirmwareFolder(const QString& folder) { FolderOverride() = folder; }

}  // namespace qyl::update
