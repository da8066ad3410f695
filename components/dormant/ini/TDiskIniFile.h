// An ini file on disk, read with the same parser as the memory ini; UpdateFile writes it back
// atomically (the old file stays when writing fails).
#pragma once

#include "dormant/ini/TIniSections.h"

class TDiskIniFile : public TIniSections {
 public:
  // Reads the file; a missing file is an empty ini.
  explicit TDiskIniFile(const QString& fileName);

  bool UpdateFile() override { return SaveToFile(fileName_); }
  const QString& FileName() const { return fileName_; }

 private:
  QString fileName_;
};
