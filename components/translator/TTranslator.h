// The only source of user texts: language strings by number from the language library, read as
// data with the PE reader (the library's code is never run).
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "texts/TextSource.h"

namespace qyl {
class PeFile;
}

// The text with its first "%s" replaced by arg; a text without one is returned unchanged.
QString ReplaceFirstPlaceholder(QString text, const QString& arg);

// The program installs its translator as the text source (texts/TextSource.h) at start.
class TTranslator : public QObject, public qyl::TextSource {
  Q_OBJECT

 public:
  // (translator, string id, text by reference): may supply a text for a missing string.
  using MissingStringEvent = std::function<void(TTranslator*, int, QString&)>;

  explicit TTranslator(QObject* owner = nullptr);
  ~TTranslator() override;

  // File name of the library; a relative name is looked up in the program's folder. Setting
  // another name while a library is loaded reloads at once.
  QString DllName() const { return dllName_; }
  void SetDllName(const QString& name);

  bool LoadLanguageLibrary();

  QString Text(int id) const override { return GetString(id); }
  void FreeLanguageLibrary();
  bool IsLoaded() const { return library_ != nullptr; }
  // Why the last load or rewrite failed; empty after a success.
  QString LastError() const { return lastError_; }

  int MaxLanguages() const { return maxLanguages_; }
  int MaxStrings() const { return maxStrings_; }
  int LinguaCorrente() const { return linguaCorrente_; }
  // Takes the language's charset and code page, then emits LanguageChanged.
  void SetLinguaCorrente(int language);
  int Charset() const { return charset_; }
  void SetCharset(int charset);
  int CodePage() const { return codePage_; }
  bool SetCodePage(int codePage);
  const QStringList& KeyList() const { return keyList_; }

  // Text `id` of the current language, at most 254 characters; maxLen > 0 cuts it further. A
  // missing or empty text raises OnMissingString (first form) or yields the default.
  QString GetString(int id, int maxLen = 0) const;
  QString GetString(int id, const QString& defaultText, int maxLen) const;
  // The text with its first "%s" replaced by arg.
  QString GetComposedString(int id, const QString& arg, int maxLen = 0) const;
  QString GetComposedString(int id, const QString& defaultText, const QString& arg, int maxLen) const;
  // The text in the current language's code page, at most 254 bytes. A missing text is the
  // missing-string result in the system's encoding, or the default unchanged.
  QByteArray GetStringCP(int id) const;
  QByteArray GetStringCP(int id, const QByteArray& defaultText) const;
  // Text 0 (the name) of a language; the second form in the current code page.
  QString GetFirstString(int language) const;
  QByteArray GetFirstStringCP(int language) const;
  QString DoMissingString(int id) const;

  // Rewrites text `id` of a language (< 0: the current one) in the library file.
  bool SetString(int id, const QString& text, int language);

  // Translates (or in export mode lists) the texts of one component, keyed by its object name.
  void GetComponentString(QObject* component);

  MissingStringEvent OnMissingString;
  bool ExportToStrFile = false;
  QString StrFile;

 signals:
  void LanguageChanged();

 private:
  QString LibraryPath() const;
  // Text `id` of a language is string id + language x MaxStrings in the library.
  int64_t StringId(int language, int id) const;
  std::optional<QString> LoadText(int64_t resourceId) const;
  QByteArray ToCurrentCodePage(const QString& text) const;
  void FillKeyList();
  bool RewriteString(int resourceId, const QString& text);
  void WriteExportFile();

  QString dllName_;
  QString lastError_;
  std::unique_ptr<qyl::PeFile> library_;
  int maxLanguages_ = 1;
  int maxStrings_ = 1;
  int linguaCorrente_ = 0;
  int codePage_ = 1252;
  int charset_ = 1;  // DEFAULT_CHARSET
  QStringList keyList_;
};
