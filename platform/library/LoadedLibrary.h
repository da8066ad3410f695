// A shared library loaded at run time: dlopen by full path, exports looked up by name, closed by
// its destructor. A library named "X.dll" is the file "libX.so" in a folder.
#pragma once

#include <QString>

namespace qyl {

class LoadedLibrary {
 public:
  LoadedLibrary() = default;
  ~LoadedLibrary() { Close(); }
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  // Closes what was open, then opens the file; false when it cannot be loaded.
  bool Open(const QString& path);
  void Close();
  bool IsOpen() const { return handle_ != nullptr; }

  // The export of that name, null when the library lacks it or is not open.
  template <typename Function>
  Function Export(const char* name) const {
    return reinterpret_cast<Function>(Symbol(name));
  }

 private:
  void* Symbol(const char* name) const;

  void* handle_ = nullptr;
};

// The file of the library `dllName` ("X.dll" or "X") in `folder`: folder/libX.so. An empty
// folder is the folder of the running program.
QString LibraryFilePath(const QString& folder, const QString& dllName);

}  // namespace qyl
