/*
 * Keeps one dlopen handle, null while nothing is open, and builds the path of the file to load.
 */
#include "library/LoadedLibrary.h"

#include <QFileInfo>
#include <dlfcn.h>

namespace qyl {

bool LoadedLibrary::Open(const QString& path) {
  Close();
  // RTLD_NOW resolves the library's undefined symbols here, so a missing one makes Open return
  // false instead of surfacing at a later call.
  handle_ = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
  return handle_ != nullptr;
}

void LoadedLibrary::Close() {
  if (handle_) dlclose(handle_);
  handle_ = nullptr;
}

void* LoadedLibrary::Symbol(const char* name) const {
  return handle_ ? dlsym(handle_, name) : nullptr;
}

QString LibraryFilePath(const QString& folder, const QString& dllName) {
  QString where = folder;
  if (where.isEmpty())
    where = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
  QString base = dllName;
  if (base.endsWith(QStringLiteral(".dll"), Qt::CaseInsensitive)) base.chop(4);
  return where + QStringLiteral("/lib") + base + QStringLiteral(".so");
}

}  // namespace qyl
