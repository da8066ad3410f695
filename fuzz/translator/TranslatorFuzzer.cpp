// The translator loading any bytes as its language library, reading texts from it and rewriting
// one: a library it cannot read is one it does not use, never a crash. The library lies in one
// file of a private folder, written again for each input.
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "translator/TTranslator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir folder;
  static const QString path = folder.filePath(QStringLiteral("Library.dll"));
  {
    QFile library(path);
    if (!library.open(QIODevice::WriteOnly) ||
        library.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
      return 0;
  }
  TTranslator translator;
  translator.SetDllName(path);
  if (translator.LoadLanguageLibrary()) {
    for (int language = 0; language < std::min(translator.MaxLanguages(), 4); ++language) {
      translator.SetLinguaCorrente(language);
      translator.GetString(0);
      translator.GetStringCP(3);
    }
  }
  translator.SetString(0, QStringLiteral("fuzz"), 0);
  return 0;
}
