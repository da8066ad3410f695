/*
 * Builds the surroundings a device page is tested in and takes them down again. The suite set-up
 * makes the application and a temporary settings folder; Start then loads a profile, lets the test
 * alter it, and sets up engine, pty, data module and trace in that order. CreateModule also works
 * alone, for a test that needs texts but no connection.
 */
#include "tests/forms/support/PageFixture.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdlib>

#include "connection/TQylMsConnection.h"
#include "forms/main/Pictures.h"
#include "sim/SimProfile.h"
#include "texts/TextSource.h"
#include "translator/TTranslator.h"

namespace qyl::test {
namespace {
QTemporaryDir* settingsFolder = nullptr;
}

void Press(QDialog& dialog, const char* button) {
  dialog.findChild<QPushButton*>(QString::fromLatin1(button))->click();
}

TestPageHost::TestPageHost()
    : big(QStringLiteral("ImageListBig"), QSize(32, 32), nullptr),
      small(QStringLiteral("ImageListSmall"), QSize(16, 16), nullptr) {
  FillImageListBig(big);
  FillImageListSmall(small);
}

void PageFixture::SetUpTestSuite() {
  // QApplication refers to argc and argv for as long as it lives, so they are static; an
  // application that already exists is reused.
  static int argc = 1;
  static char name[] = "forms_pages_test";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
  settingsFolder = new QTemporaryDir;
  qputenv("XDG_CONFIG_HOME", settingsFolder->path().toUtf8());
}

void PageFixture::TearDownTestSuite() {
  delete settingsFolder;
  settingsFolder = nullptr;
}

void PageFixture::Start(const Change& change) {
  qyl::sim::ProfileResult profile =
      qyl::sim::LoadProfileFile(QYL_SOURCE_DIR "/sim/profiles/" + profileName + ".profile");
  ASSERT_TRUE(profile.ok) << profile.error;
  if (change) change(profile.installation);
  installation = profile.installation;
  engine = std::make_unique<qyl::sim::SimEngine>(installation);
  pty = std::make_unique<qyl::sim::SimPty>(*engine);
  setenv("QYLMSBUS_PORTS", pty->SlavePath().c_str(), 1);
  CreateModule();
  ASSERT_TRUE(module->Connect(3)) << (prompt.Messages().isEmpty() ? std::string() : prompt.Messages().back().text.toStdString());
  module->SetRefreshMode(0);
  // Made last, because a trace begins at the present end of the engine's log: the requests of
  // connecting stay out of Writes().
  trace = std::make_unique<WriteTrace>(*engine, installation);
}

void PageFixture::TearDown() {
  // Users go before what they use: the sheet before the module, the trace before the engine it
  // refers to, and the text source is cleared while the module whose translator it points to still
  // lives.
  place.reset();
  trace.reset();
  qyl::SetTextSource(nullptr);
  module.reset();
  pty.reset();
  engine.reset();
}

void PageFixture::CreateModule() {
  module = std::make_unique<TNauriDataModule>(moduleHost, moduleHost);
  module->QylMsConnection->SetLibraryFolder(QStringLiteral(QYL_BIN_DIR));
  module->Translator->SetDllName(QStringLiteral(QYL_BIN_DIR "/KivLanguages.dll"));
  ASSERT_TRUE(module->Translator->LoadLanguageLibrary());
  qyl::SetTextSource(module->Translator);
  place = std::make_unique<QWidget>();
}

QString PageFixture::Text(int id) const { return module->Translator->GetString(id); }

}  // namespace qyl::test
