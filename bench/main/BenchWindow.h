// The data module as the window benchmarks start it: the program's language library as the source
// of the texts, and the bus library set to reach simulator port 1 without a port search.
#pragma once

#include "connection/TQylMsConnection.h"
#include "datamodule/TNauriDataModule.h"
#include "settings/TQylRegistryData.h"
#include "texts/TextSource.h"
#include "translator/TTranslator.h"

inline void PrepareForSimulator(TNauriDataModule& module) {
  module.Translator->SetDllName(QStringLiteral(QYL_BIN_DIR "/KivLanguages.dll"));
  module.Translator->LoadLanguageLibrary();
  qyl::SetTextSource(module.Translator);
  module.QylRegistryData->SetIntData("AutoDetectPort", 0);
  module.QylRegistryData->SetIntData("Port", 0);
  module.QylMsConnection->SetLibraryFolder(QStringLiteral(QYL_BIN_DIR));
}
