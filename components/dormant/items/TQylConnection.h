// The older serial connection: loads libSerQylDL.so at the first use by an item, accepts it only
// from major version 5 on and keeps its interface object and a lock. The items call the object
// themselves, inside Lock.
#pragma once

#include <QObject>
#include <QString>

#include "dormant/items/ConnectionLock.h"
#include "dormant/items/TSerInterface.h"
#include "connection/ConnectionTypes.h"
#include "library/LoadedLibrary.h"

// Numbers of the serial connection's texts in the language tables (the caption is shared with
// the bus connection's).
enum TSerConnectionText : int { txSerLibraryNotFound = 1300 };

class TQylConnection : public QObject {
  Q_OBJECT

 public:
  explicit TQylConnection(QObject* owner = nullptr);
  ~TQylConnection() override;
  TQylConnection(const TQylConnection&) = delete;
  TQylConnection& operator=(const TQylConnection&) = delete;

  // Texts shown to the user, by number (the program wires the translator in).
  // Folder the library is loaded from; empty = the folder of the running program.
  void SetLibraryFolder(const QString& folder) { libraryFolder_ = folder; }

  bool AutoLoadLibrary = true;  // stored only
  QString DllName() const { return dllName_; }
  void SetDllName(const QString& name);  // ignored while loaded

  // Loads on first use; a failure shows the message and is tried again at the next call.
  bool LoadDll();
  void UnloadDll();
  bool IsLoaded() const { return object_ != nullptr; }
  bool GetDllVersion(FILE_VERSION_DATA* version) const;
  bool ControllaVersioneDll() const;
  TSerInterface* Object() const { return object_; }

  ConnectionLock Lock;

 private:
  void ShowLoadFailure();

  QString libraryFolder_;
  QString dllName_ = QStringLiteral("SerQylDL.dll");
  qyl::LoadedLibrary library_;
  TSerCreateFn create_ = nullptr;
  TSerDestroyFn destroy_ = nullptr;
  TSerVersionFn version_ = nullptr;
  TSerInterface* object_ = nullptr;
};
