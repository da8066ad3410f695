// The main window as the program builds it, headless: the data module with the real language
// library as the source of the texts, a fake clock, scripted prompts and the settings in a
// temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "forms/main/DataModuleLink.h"
#include "forms/main/TFormMainKiv.h"
#include "datamodule/TNauriDataModule.h"
#include "settings/TQylRegistryData.h"
#include "translator/TTranslator.h"
#include "clock/FakeClock.h"
#include "prompt/ScriptedPrompt.h"
#include "texts/TextSource.h"
#include "ui_TFormMain.h"

class MainWindowTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "forms_main_test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    folder_ = new QTemporaryDir;
    qputenv("XDG_CONFIG_HOME", folder_->path().toUtf8());
  }
  static void TearDownTestSuite() { delete folder_; }

 protected:
  using Settings = std::function<void(TQylRegistryData&)>;

  // The data module, its settings changed by `settings`, then the window.
  void Create(const Settings& settings = {}) {
    window.reset();
    module = std::make_unique<TNauriDataModule>(link, link);
    module->Translator->SetDllName(QStringLiteral(QYL_BIN_DIR "/KivLanguages.dll"));
    ASSERT_TRUE(module->Translator->LoadLanguageLibrary());
    qyl::SetTextSource(module->Translator);
    if (settings) settings(*module->QylRegistryData);
    window = std::make_unique<TFormMainKiv>(*module);
  }

  void TearDown() override {
    window.reset();
    qyl::SetTextSource(nullptr);
    module.reset();
  }

  template <typename T = QObject>
  T* Find(const char* name) const {
    return window->findChild<T*>(QString::fromLatin1(name));
  }
  Ui::TFormMain& Form() const { return window->Form(); }
  QString Text(int id) const { return module->Translator->GetString(id); }

  static inline QTemporaryDir* folder_ = nullptr;
  qyl::FakeClock clock;
  qyl::ScriptedPrompt prompt;
  TDataModuleLink link;
  std::unique_ptr<TNauriDataModule> module;
  std::unique_ptr<TFormMainKiv> window;
};
