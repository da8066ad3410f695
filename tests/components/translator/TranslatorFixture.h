/*
 * Gives the translator tests an application object, the library paths and a fixture. Load installs
 * its handler before loading, so ids missed during the load are recorded too. The missing list is
 * not cleared between loads of one test.
 */
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>

#include "translator/TTranslator.h"

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

inline const QString kLibraries = QStringLiteral(QYL_TEST_LANGUAGES_DIR);
inline const QString kKivLanguages = QStringLiteral(QYL_BIN_DIR "/KivLanguages.dll");

inline void EnsureApplication() {
  // Static, because QApplication keeps references to argc and argv for its whole life.
  static int argc = 1;
  static char name[] = "translator_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = QApplication::instance() ? nullptr : new QApplication(argc, argv);
  (void)app;
}

// A translator loaded with one library; records the ids of missing texts.
class TranslatorTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureApplication(); }

  bool Load(const QString& path) {
    translator.SetDllName(path);
    translator.OnMissingString = [this](TTranslator*, int id, QString& text) {
      missing.append(id);
      text = QStringLiteral("missing %1").arg(id);
    };
    return translator.LoadLanguageLibrary();
  }

  TTranslator translator;
  QList<int> missing;
};
