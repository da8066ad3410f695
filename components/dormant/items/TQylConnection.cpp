/*
 * Opens the serial library on demand, takes its entry points and creates the one interface object.
 * That object alone marks the connection as loaded, so LoadDll returns at once while it exists and
 * UnloadDll does nothing without it.
 */
#include "dormant/items/TQylConnection.h"

#include <mutex>

#include "prompt/PromptService.h"
#include "texts/TextSource.h"

namespace {
constexpr uint32_t kMinMajorVersion = 5;
}

TQylConnection::TQylConnection(QObject* owner) : QObject(owner) {}

TQylConnection::~TQylConnection() { UnloadDll(); }

void TQylConnection::SetDllName(const QString& name) {
  if (!IsLoaded()) dllName_ = name;
}

bool TQylConnection::LoadDll() {
  if (IsLoaded()) return true;
  if (library_.Open(qyl::LibraryFilePath(libraryFolder_, dllName_))) {
    create_ = library_.Export<TSerCreateFn>("_CreateClassInstance");
    destroy_ = library_.Export<TSerDestroyFn>("_DestroyClassInstance");
    version_ = library_.Export<TSerVersionFn>("_GetDLLVersion");
    // The version is checked before creation, so a refused library makes no object.
    if (create_ && destroy_ && ControllaVersioneDll()) object_ = create_();
    if (object_) return true;
    library_.Close();
  }
  // These would point into a closed library after a failed load.
  create_ = nullptr;
  destroy_ = nullptr;
  version_ = nullptr;
  ShowLoadFailure();
  return false;
}

void TQylConnection::ShowLoadFailure() {
  qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, qyl::Text(txSerLibraryNotFound),
                            qyl::Text(txConnectionCaption));
}

bool TQylConnection::ControllaVersioneDll() const {
  FILE_VERSION_DATA version{};
  // A missing version function or an answer of 0 refuses the library, as does major version 4; 5
  // passes.
  return version_ && version_(&version) != 0 && version.Major >= kMinMajorVersion;
}

bool TQylConnection::GetDllVersion(FILE_VERSION_DATA* version) const {
  return IsLoaded() && version && version_ && version_(version) != 0;
}

void TQylConnection::UnloadDll() {
  if (!IsLoaded()) return;
  {
    // Waits for an item that is using the object in another thread.
    std::lock_guard<ConnectionLock> guard(Lock);
    if (object_->IsConnected() != 0)
      object_->Disconnect();
    else
      object_->Close();
    destroy_(object_);
    object_ = nullptr;
  }
  // The object's code lives in the library, so this must follow its destruction.
  library_.Close();
  create_ = nullptr;
  destroy_ = nullptr;
  version_ = nullptr;
}
