// The language programming against the simulated controller system on a pty, with update
// packages the build makes: the images in the language area, the tables, the dialogs (driven as
// a user would) and the refusals that leave the controller untouched.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QProgressBar>
#include <QSignalSpy>

#include "bus/QylBusWire.h"
#include "data/TQylDataList.h"
#include "tests/datamodule/SimSystemFixture.h"
#include "tests/update/DialogScript.h"
#include "texts/TextSource.h"
#include "update/LanguageImage.h"
#include "update/LanguageProgramming.h"
#include "update/TFormAggiorna.h"
#include "update/UpdateFolders.h"

namespace {

const QString kPackages = QStringLiteral(QYL_TEST_PACKAGES_DIR "/");
constexpr uint16_t kLanguageArea = 5, kStrings = 6, kCurrent = 7, kPointers = 8, kCharSets = 9;
constexpr uint16_t kIdentifiers = 36, kLanguageVersion = 55;

// An unreadable file gives empty bytes, so a wrong path shows up as a failed comparison and not as
// a crash.
QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QListWidget* List(QDialog* dialog) { return dialog->findChild<QListWidget*>(); }

class LanguageProgrammingTest : public SimSystemTest {
 protected:
  // Only one application object may exist at a time and widgets need a QApplication, so whatever
  // instance the base set up is deleted first. QApplication keeps a reference to argc and uses
  // argv for its whole life, which is why they are static.
  static void SetUpTestSuite() {
    SimSystemTest::SetUpTestSuite();
    static int argc = 1;
    static char name[] = "update_languages_test";
    static char* argv[] = {name, nullptr};
    delete QCoreApplication::instance();
    new QApplication(argc, argv);
  }

  // Can be called again within a test: the programming object is then rebuilt around the current
  // module. The ASSERT leaves only this helper, so the test body runs on after a failed
  // connection.
  void Connect(const Change& change = {}) {
    Start(change);
    qyl::SetTextSource(module->Translator);  // cleared when the translator goes
    ASSERT_TRUE(module->Connect(3));
    programming = std::make_unique<TLanguageProgramming>(*module, host);
  }
  // A package copied under a controller package's name.
  QString Package(const char* built, const QString& name) {
    // QFile::copy does not overwrite, so a name can be used once per test; the folder is new for
    // each test.
    const QString path = folder.filePath(name);
    EXPECT_TRUE(QFile::copy(kPackages + built, path));
    return path;
  }
  // The bytes are copied inside this one expression, so a result taken before an action can be
  // compared with the item after it.
  QByteArray Item(uint16_t code) { return QByteArray(reinterpret_cast<const char*>(engine->ItemContents(kMainUnit, code).data()),
                                                    static_cast<qsizetype>(engine->ItemContents(kMainUnit, code).size())); }
  // The expected image for a language that begins at start. The string offsets count from the
  // beginning of the language area, so the same text gives another table at 40 than at 0; false
  // selects low byte first.
  QByteArray LanguageImage(const char* file, int start) {
    const auto image = qyl::update::BuildLanguageImage(FileBytes(QString(QYL_TEST_DATA_DIR "/") + file), start, false);
    return image.Table + image.Strings;
  }

  QTemporaryDir folder;
  std::unique_ptr<TLanguageProgramming> programming;
};

TEST_F(LanguageProgrammingTest, AnImageGoesInBlocksOf32AfterAPause) {
  Connect();
  TFormAggiorna progress;
  QSignalSpy percents(progress.findChild<QProgressBar*>("ProgressBarAggiornamento"), &QProgressBar::valueChanged);
  module->Master->SetSelectedDevice(0);
  const QByteArray english = FileBytes(QYL_TEST_DATA_DIR "/english.txt");
  int charset = -1, identifier = -1;
  EXPECT_EQ(programming->UploadLanguageText(english, 100, &progress, &charset, &identifier), 40);
  EXPECT_EQ(charset, 0);
  EXPECT_EQ(identifier, 44);
  EXPECT_EQ(programming->FUploadedStringCount, 4);
  EXPECT_EQ(Item(kLanguageArea).mid(100, 40), LanguageImage("english.txt", 100));
  // 40 bytes go as a block of 32 and one of 8: 32 of 40 is 80 percent, then 100.
  ASSERT_EQ(percents.size(), 2);
  EXPECT_EQ(percents[0][0].toInt(), 80);
  EXPECT_EQ(percents[1][0].toInt(), 100);
  EXPECT_EQ(std::count(clock.Waits().begin(), clock.Waits().end(), 10u), 1);

  // A text with a charset but no strings has an empty image: the upload returns 0, yet the charset
  // is still handed back and the string count of the upload before is replaced by 0. The progress
  // form may be null.
  EXPECT_EQ(programming->UploadLanguageText("//CHARSET \"3\"", 0, nullptr, &charset, &identifier), 0);
  EXPECT_EQ(charset, 3);
  EXPECT_EQ(programming->FUploadedStringCount, 0);
}

TEST_F(LanguageProgrammingTest, ProgramsTheChosenLanguagesAndTheirTables) {
  Connect();
  // Both rounds run on one connection. The second finds the current language the first one wrote,
  // so the second dialog again stands on row 1.
  for (const bool keepVersion : {true, false}) {
    SCOPED_TRACE(keepVersion);
    module->SetUpdatePackagePath(Package("Good0107.dll", keepVersion ? "UpdateKivMA#001007_L01.dll"
                                                                     : "UpdateKivMA#001007_L07.dll"));
    DialogScript script;
    script.Then([](QDialog* languages) {
      // Both are ticked: the controller holds languages of those names.
      EXPECT_EQ(List(languages)->item(0)->checkState(), Qt::Checked);
      EXPECT_EQ(List(languages)->item(1)->checkState(), Qt::Checked);
      languages->accept();
    });
    script.Then([](QDialog* current) {
      EXPECT_EQ(current->windowTitle(), "Language selection");
      EXPECT_EQ(List(current)->currentRow(), 1);  // the former language, Italiano
      current->accept();
    });
    TFormAggiorna progress;
    progress.SetUpdateStep(5);
    EXPECT_TRUE(programming->ProgramLanguages(1, keepVersion, &progress));
    EXPECT_TRUE(script.Done());

    // English takes bytes 0 to 39 and Italian follows at 40 with 39 bytes, 79 in all.
    EXPECT_EQ(Item(kLanguageArea).left(79), LanguageImage("english.txt", 0) + LanguageImage("italian.txt", 40));
    // Start offsets with the low byte first: 0 and 0x28, which is 40. The six entries without a
    // language hold ffff.
    EXPECT_EQ(Item(kPointers), QByteArray::fromHex("00002800ffffffffffffffffffffffff"));
    EXPECT_EQ(Item(kCharSets), QByteArray::fromHex("0000"));
    // One byte per language: 0x2c is the 44 of the English text, 0x27 is 39; entries without a
    // language are 0.
    EXPECT_EQ(Item(kIdentifiers), QByteArray::fromHex("2c27000000000000"));
    EXPECT_EQ(Item(kStrings), QByteArray::fromHex("0400"));
    EXPECT_EQ(Item(kCurrent), QByteArray::fromHex("01"));
    // Without keepVersion the number after L in the package name is written, 07 as 0700. With it
    // the item does not follow the name, as L01 would give 0100.
    EXPECT_EQ(Item(kLanguageVersion), keepVersion ? QByteArray::fromHex("0201") : QByteArray::fromHex("0700"));
    EXPECT_EQ(progress.FProgressTotal, 2);
    EXPECT_EQ(progress.FCurrentStep, 6);
    EXPECT_EQ(prompt.Messages().last().text, Text(55));
    EXPECT_EQ(module->RefreshMode, 1);
    EXPECT_TRUE(module->UpdatePackagePath.isEmpty());
  }
}

TEST_F(LanguageProgrammingTest, ABadLanguageOrTooManyWriteNothing) {
  // The pointer table shrinks to one element of two bytes, and that makes one language the limit,
  // whatever the other tables could hold.
  Connect([](qyl::sim::SimInstallation& installation) {
    for (qyl::sim::SimItem& item : Device(installation, kMainUnit).items)
      if (item.serialCode == kPointers) item = qyl::sim::MakeItem(kPointers, item.kind, 1, 1, 2, {0, 0});
  });
  const QByteArray area = Item(kLanguageArea);
  // One pointer element for two languages.
  module->SetUpdatePackagePath(kPackages + "Good0107.dll");
  DialogScript script;
  script.Then([](QDialog* languages) {
    List(languages)->item(1)->setCheckState(Qt::Checked);
    languages->accept();
  });
  EXPECT_FALSE(programming->ProgramLanguages(0, true, nullptr));
  EXPECT_EQ(prompt.Messages().last().text, Text(53).replace("%s", "1"));
  // Choosing too many languages keeps the package path, while the failure further down clears it.
  EXPECT_FALSE(module->UpdatePackagePath.isEmpty());

  // The second language has no strings: the first is not written either.
  module->SetUpdatePackagePath(kPackages + "EmptyLanguage.dll");
  script.Then([](QDialog* languages) {
    // One language alone fits the single pointer element, so the limit does not stop this round
    // and the empty language is what fails.
    List(languages)->item(0)->setCheckState(Qt::Unchecked);
    List(languages)->item(1)->setCheckState(Qt::Checked);
    languages->accept();
  });
  EXPECT_FALSE(programming->ProgramLanguages(0, true, nullptr));
  EXPECT_EQ(prompt.Messages().last().text, Text(54));
  EXPECT_EQ(Item(kLanguageArea), area);
  // A failed programming ends in refresh mode 2, a successful one in mode 1.
  EXPECT_EQ(module->RefreshMode, 2);
  EXPECT_TRUE(module->UpdatePackagePath.isEmpty());
}

TEST_F(LanguageProgrammingTest, EveryLanguageTheControllerHoldsIsTickedAndTheLimitIsTheUsers) {
  Connect();  // hardware class 0: two languages at the most
  module->ControllerLanguages = {QStringLiteral("English"), QStringLiteral("Italiano"), QStringLiteral("Deutsch")};
  module->SetUpdatePackagePath(Package("ThreeLanguages.dll", "UpdateKivMA#001007_L01.dll"));
  DialogScript script;
  script.Then([](QDialog* languages) {
    QListWidget* list = List(languages);
    // The ticks the dialog sets itself are not held to the limit of two: all three names match, so
    // all three are ticked.
    for (int i = 0; i < list->count(); ++i) EXPECT_EQ(list->item(i)->checkState(), Qt::Checked) << i;
    // Two ticks remain after this one goes, so setting it again would make three.
    list->item(2)->setCheckState(Qt::Unchecked);
    list->setCurrentRow(2);
    list->item(2)->setCheckState(Qt::Checked);  // a third tick of the user's is taken back
    EXPECT_EQ(list->item(2)->checkState(), Qt::Unchecked);
    languages->accept();
  });
  script.Then([](QDialog* current) { current->accept(); });
  EXPECT_TRUE(programming->ProgramLanguages(0, true, nullptr));
  EXPECT_TRUE(script.Done());
}

// Each table the programming writes after the languages, refused by the controller: message 54
// with the table's code, a failed end, no success message.
TEST_F(LanguageProgrammingTest, ARefusedTableWriteIsAFailureWithItsCode) {
  const struct {
    uint16_t item;
    const char* code;
  } cases[] = {{kPointers, "L05"}, {kCharSets, "L06"}, {kIdentifiers, "L07"},
               {kStrings, "L08"},  {kCurrent, "L09"},  {kLanguageVersion, "L10"}};
  // Copied once, before the loop, because a second copy to the same name would fail. The language
  // version is written only without keepVersion, so the L10 case depends on the false passed
  // below.
  const QString package = Package("Good0107.dll", "UpdateKivMA#001007_L07.dll");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    Connect();
    int errors = 0;
    module->QylDataList->OnError = [&errors](TDataComponent*, TMsComponentErrorCode, uint32_t, uint8_t&) { ++errors; };
    // Set after connecting, so the refusal meets only the programming. It concerns writes of one
    // item; the tables before it in the list are still accepted.
    engine->ChangeFaults(kMainUnit, [&c](qyl::sim::SimFaults& f) {
      f.refuseWriteItem = c.item;
      f.answerCode = qyl::wire::kAnswerCode215;
    });
    module->SetUpdatePackagePath(package);
    DialogScript script;
    script.Then([](QDialog* languages) { languages->accept(); });
    script.Then([](QDialog* current) { current->accept(); });
    // The prompt keeps its messages from case to case, so each case counts from here. Exactly one
    // more means that no success message followed the error.
    const qsizetype shown = prompt.Messages().size();
    EXPECT_FALSE(programming->ProgramLanguages(1, false, nullptr));
    ASSERT_EQ(prompt.Messages().size(), shown + 1);
    EXPECT_EQ(prompt.Messages().last().text, Text(54) + " (" + c.code + ")");
    EXPECT_EQ(prompt.Messages().last().icon, qyl::PromptIcon::Error);
    EXPECT_GT(errors, 0);
    EXPECT_EQ(module->RefreshMode, 2);
    EXPECT_TRUE(module->UpdatePackagePath.isEmpty());
  }
}

TEST_F(LanguageProgrammingTest, TheLanguagesAloneWithThePackageOfTheFirmwareVersion) {
  Connect();
  qyl::update::SetFirmwareFolder(folder.path());
  DialogScript script;
  // This step waits for the second run: the first ends with L03 before any dialog opens, so the
  // script is still unused then.
  script.Then([](QDialog* languages) {
    List(languages)->item(1)->setCheckState(Qt::Unchecked);  // English alone: no second dialog
    languages->accept();
  });
  programming->ActionProgrammaLingueExecute();  // no package of version 3.12 yet
  EXPECT_EQ(prompt.Messages().last().text, Text(54) + " (L03)");
  // The action disconnects the host after a failure as well as after a success, hence the new
  // Connect before the second run.
  EXPECT_EQ(host.disconnects, 1);

  // 003012 in the name stands for version 3.12, and L05 becomes the language version 0500 checked
  // below.
  Package("Good0107.dll", "UpdateKivMA#003012_L05.dll");
  Connect();
  programming->ActionProgrammaLingueExecute();
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(prompt.Messages().last().text, Text(55));
  // With a single language nobody is asked for the current one, and index 0 is written.
  EXPECT_EQ(Item(kCurrent), QByteArray::fromHex("00"));
  EXPECT_EQ(Item(kLanguageVersion), QByteArray::fromHex("0500"));
  EXPECT_EQ(host.disconnects, 2);
  // The folder setting outlives the test, so it is emptied for the tests that follow.
  qyl::update::SetFirmwareFolder({});
}

}  // namespace
