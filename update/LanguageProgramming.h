// The controller's languages from the selected update package: the upload of one language into
// the language area, the whole programming with the choice of the languages and of the current
// one, and the programming of the languages alone. The main window forwards its operations of the
// same names here.
#pragma once

#include <QByteArrayView>
#include <QList>

#include "update/LanguageImage.h"

class TDataModuleHost;
class TFormAggiorna;
class TNauriDataModule;

class TLanguageProgramming {
 public:
  TLanguageProgramming(TNauriDataModule& dataModule, TDataModuleHost& host);

  // Converts the text and writes its image at offset start of the current device's language area
  // in 32-byte blocks. Returns the image size; 0 for a text without strings or a failed write.
  int UploadLanguageText(QByteArrayView text, int start, TFormAggiorna* progress, int* charset, int* identifier);
  // Programs the languages the user picks from the loaded package into the main unit (instance 0
  // of Master) and its language tables; keepVersion leaves LanguageVersion alone. True only when
  // every language and every table reached the controller: a table that cannot be read again or
  // written shows message 54 with its code (L05 PuntatoriLingue, L06 CharSet, L07
  // IdentificativiLingue, L08 StringhePerLingua, L09 LinguaAttuale, L10 LanguageVersion). Unloads
  // the package except after refusing too many languages.
  bool ProgramLanguages(int formerLanguage, bool keepVersion, TFormAggiorna* progress);
  // The languages alone, with the package of the controller's firmware version.
  void ActionProgrammaLingueExecute();

  // Strings of the language converted last.
  int FUploadedStringCount = 0;

 private:
  struct TChosenLanguage {
    int PackageIndex = 0;
    QString Name;
    int Start = 0;
    qyl::update::TLanguageImage Image;
  };

  QList<TChosenLanguage> ChooseLanguages();
  bool PrepareLanguages(QList<TChosenLanguage>& chosen, bool bigEndian);
  bool WriteLanguageImage(const qyl::update::TLanguageImage& image, int start, TFormAggiorna* progress);
  // The tables after the languages; the code of the first table whose reading or writing failed,
  // none when all were written.
  const char* WriteLanguageTables(const QList<TChosenLanguage>& chosen);
  int ChooseCurrentLanguage(const QList<TChosenLanguage>& chosen, const QString& formerName, TFormAggiorna* progress);
  // The current language the user chose and, unless kept, the package's language version; the code
  // of the one whose reading or writing failed, none when both were written.
  const char* WriteCurrentAndVersion(const QList<TChosenLanguage>& chosen, const QString& formerName,
                                     bool keepVersion, TFormAggiorna* progress);
  // Message 54 with the failed table's code, then the failed end.
  bool TableFailed(const char* code);
  bool EndFailed();

  TNauriDataModule& dataModule_;
  TDataModuleHost& host_;
};
