#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tests/support/AllocationCounter.h"
#include "pe/PeFile.h"
#include "tests/platform/pe/PeFixtures.h"
#include "tests/components/translator/TranslatorFixture.h"

namespace {

TEST_F(TranslatorTest, ReadsTheProgramLanguageLibrary) {
  ASSERT_TRUE(Load(kKivLanguages)) << translator.LastError().toStdString();
  EXPECT_EQ(translator.MaxLanguages(), 2);
  EXPECT_EQ(translator.KeyList().size(), translator.MaxStrings());
  EXPECT_EQ(translator.KeyList().first(), "English");
  EXPECT_EQ(translator.GetString(1001, 0), "Connection");
  translator.SetLinguaCorrente(1);
  EXPECT_EQ(translator.GetString(1001, 0), "Connessione");
  EXPECT_EQ(translator.GetFirstString(0), "English");
  EXPECT_EQ(translator.GetFirstString(1), "Italiano");
  EXPECT_EQ(translator.CodePage(), 1252);
  EXPECT_EQ(translator.Charset(), 0);
  EXPECT_EQ(translator.GetStringCP(1000).left(22), "Libreria di comunicazi");
  EXPECT_EQ(translator.GetFirstStringCP(1), "Italiano");
  EXPECT_TRUE(missing.isEmpty());
}

// Text n of language L is resource n + L x 156; text 1 and 2 give the character set and code
// page, each kept when it is not a number or not available.
TEST_F(TranslatorTest, LanguagesNumberingCharsetAndCodePage) {
  ASSERT_TRUE(Load(kLibraries + "/Three.dll"));
  EXPECT_EQ(translator.MaxLanguages(), 3);
  EXPECT_EQ(translator.MaxStrings(), 156);
  translator.SetLinguaCorrente(2);
  EXPECT_EQ(translator.LinguaCorrente(), 2);
  const auto library = qyl::PeFile::FromFile(QFile::encodeName(kLibraries + "/Three.dll").toStdString());
  EXPECT_EQ(translator.GetString(3), QString::fromStdU16String(*library.LoadString(315)));
  EXPECT_EQ(translator.GetString(3), "two three");
  EXPECT_EQ(translator.GetFirstString(2), "Two");
  EXPECT_EQ(translator.Charset(), 204);
  EXPECT_EQ(translator.CodePage(), 1251);
  translator.SetLinguaCorrente(0);
  EXPECT_EQ(translator.GetFirstStringCP(2), "Two");
  translator.SetLinguaCorrente(2);

  translator.SetLinguaCorrente(1);  // "letters" and code page 99999
  EXPECT_EQ(translator.LinguaCorrente(), 1);
  EXPECT_EQ(translator.Charset(), 204);
  EXPECT_EQ(translator.CodePage(), 1251);

  for (int outside : {-1, 3, 200}) {
    translator.SetLinguaCorrente(outside);
    EXPECT_EQ(translator.LinguaCorrente(), 1);
  }
  EXPECT_EQ(translator.GetFirstString(3), "missing 0");
  EXPECT_EQ(missing, QList<int>{0});
}

TEST_F(TranslatorTest, LengthsCompositionAndMissingTexts) {
  ASSERT_TRUE(Load(kLibraries + "/Three.dll"));
  const QString longText = translator.GetString(4);
  EXPECT_EQ(longText.size(), 254);
  EXPECT_TRUE(longText.startsWith("abcdefghijklmnopqrstuvwxyzabc"));
  EXPECT_EQ(translator.GetString(6, 5), "Twent");
  EXPECT_EQ(translator.GetComposedString(5, "X"), "X and %s");
  EXPECT_EQ(translator.GetComposedString(10, "X"), "no argument");
  EXPECT_EQ(translator.GetComposedString(5, "X", 4), "X a");  // cut before the replacement
  EXPECT_TRUE(missing.isEmpty());

  EXPECT_EQ(translator.GetString(11), "missing 11");
  EXPECT_EQ(translator.GetComposedString(12, "X"), "missing 12");
  EXPECT_EQ(translator.GetString(-5), "missing -5");
  EXPECT_EQ(translator.GetString(1 << 30), QString("missing %1").arg(1 << 30));
  EXPECT_EQ(missing, (QList<int>{11, 12, -5, 1 << 30}));
  EXPECT_EQ(translator.GetString(11, "fallback", 0), "fallback");
  EXPECT_EQ(translator.GetComposedString(11, "a %s b", "X", 4), "a X");
  EXPECT_EQ(translator.GetStringCP(11, "fallback"), "fallback");
  EXPECT_EQ(missing.size(), 4);
  EXPECT_EQ(translator.GetStringCP(4).size(), 254);
  EXPECT_EQ(translator.GetStringCP(11), "missing 11");
}

struct CountCase {
  const char* library;
  int languages;
  int strings;
};

// A missing export counts as 1; a library that reports no languages has one; only the low byte
// of the language count counts.
TEST_F(TranslatorTest, CountsOfTheExports) {
  for (const CountCase& c : {CountCase{"NoExports.dll", 1, 1}, CountCase{"NoLanguageCount.dll", 1, 11},
                             CountCase{"LanguageCount0104.dll", 4, 11}}) {
    ASSERT_TRUE(Load(kLibraries + "/" + c.library)) << c.library;
    EXPECT_EQ(translator.MaxLanguages(), c.languages) << c.library;
    EXPECT_EQ(translator.MaxStrings(), c.strings) << c.library;
  }
  Load(kLibraries + "/NoExports.dll");
  EXPECT_EQ(translator.GetString(3), "zero three");  // text n is resource n
}

TEST_F(TranslatorTest, MissingOrDamagedLibrary) {
  QTemporaryDir folder;
  QFile damaged(folder.filePath("Damaged.dll"));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write("MZ not really a library");
  damaged.close();
  for (const QString& path : {folder.filePath("Absent.dll"), damaged.fileName(), QString()}) {
    EXPECT_FALSE(Load(path));
    EXPECT_FALSE(translator.LastError().isEmpty());
    EXPECT_EQ(translator.MaxLanguages(), 1);
    EXPECT_EQ(translator.MaxStrings(), 1);
    EXPECT_TRUE(translator.KeyList().isEmpty());
    EXPECT_EQ(translator.GetString(7), "missing 7");
    EXPECT_EQ(translator.GetFirstString(0), "missing 0");
  }
}

bool WriteFile(const QString& path, const std::vector<uint8_t>& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) &&
         file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) == qint64(bytes.size());
}

// A library that cannot be read, damaged or too large to hold in memory, is one the translator
// cannot use: it answers with missing texts and loads again once the library can be read.
TEST_F(TranslatorTest, UnreadableLibrariesAreNotUsed) {
  QTemporaryDir folder;
  const QString damaged = folder.filePath("Damaged.dll");
  for (const auto& bytes : {qyl::testing::damaged::SharedSubtree(), qyl::testing::damaged::OverlappingNames(),
                            qyl::testing::damaged::RepeatedExportName()}) {
    ASSERT_TRUE(WriteFile(damaged, bytes));
    EXPECT_FALSE(Load(damaged));
    EXPECT_FALSE(translator.LastError().isEmpty());
    EXPECT_EQ(translator.GetString(7), "missing 7");
  }
  {
    const qyltest::AllocationLimit outOfMemory(4096);  // less than the library's size
    EXPECT_FALSE(Load(kKivLanguages));
  }
  EXPECT_FALSE(translator.LastError().isEmpty());
  EXPECT_EQ(translator.GetString(1001), "missing 1001");
  EXPECT_TRUE(Load(kKivLanguages));
  EXPECT_EQ(translator.GetString(1001), "Connection");
}

// Rewriting a text of a library whose headers claim more bytes than it has: refused, and the
// file stays as it was.
TEST_F(TranslatorTest, SetStringRefusesADamagedLibrary) {
  QTemporaryDir folder;
  const QString path = folder.filePath("Damaged.dll");
  const std::vector<uint8_t> bytes = qyl::testing::damaged::HeadersPastTheEnd();
  ASSERT_TRUE(WriteFile(path, bytes));
  ASSERT_TRUE(Load(path));
  EXPECT_FALSE(translator.SetString(0, "x", 0));
  EXPECT_FALSE(translator.LastError().isEmpty());
  EXPECT_EQ(qyl::testing::ReadAll(path.toStdString()), bytes);
}

TEST_F(TranslatorTest, LoadingKeepsTheLanguageInRangeAndRenamingReloads) {
  ASSERT_TRUE(Load(kLibraries + "/Three.dll"));
  translator.SetLinguaCorrente(2);
  translator.SetDllName(kKivLanguages);  // loaded: reloads at once, 2 languages
  EXPECT_EQ(translator.MaxLanguages(), 2);
  EXPECT_EQ(translator.LinguaCorrente(), 1);
  translator.SetDllName(kLibraries + "/NoExports.dll");
  EXPECT_EQ(translator.LinguaCorrente(), 0);

  TTranslator idle;
  idle.SetDllName(kKivLanguages);  // nothing loaded: waits for an explicit load
  EXPECT_FALSE(idle.IsLoaded());
  EXPECT_TRUE(idle.LoadLanguageLibrary());
}

TEST_F(TranslatorTest, SetStringRewritesOneTextOfTheLibrary) {
  QTemporaryDir folder;
  const QString path = folder.filePath("KivLanguages.dll");
  ASSERT_TRUE(QFile::copy(kKivLanguages, path));
  ASSERT_TRUE(Load(path));
  const QString longText(300, QChar(u'é'));
  ASSERT_TRUE(translator.SetString(1001, "Collegamento", 1)) << translator.LastError().toStdString();
  ASSERT_TRUE(translator.SetString(1002, longText, 1));
  EXPECT_TRUE(translator.IsLoaded());
  EXPECT_EQ(translator.LinguaCorrente(), 1);
  EXPECT_EQ(translator.GetString(1001), "Collegamento");
  EXPECT_EQ(translator.GetString(1000), "Libreria di comunicazione non trovata o non aggiornata!");
  translator.SetLinguaCorrente(0);
  EXPECT_EQ(translator.GetString(1001), "Connection");

  // The block keeps the whole long text: rewriting a neighbour does not cut it.
  ASSERT_TRUE(translator.SetString(1003, "x", 1));
  const auto file = qyl::PeFile::FromFile(QFile::encodeName(path).toStdString());
  EXPECT_EQ(file.LoadString(translator.MaxStrings() + 1002)->size(), 300u);

  EXPECT_FALSE(translator.SetString(translator.MaxStrings(), "x", 0));
  EXPECT_FALSE(translator.SetString(1, "x", 2));
  EXPECT_TRUE(translator.IsLoaded());

  // A file that cannot be rewritten (data after its last section): false, the file unchanged.
  QFile appended(path);
  ASSERT_TRUE(appended.open(QIODevice::Append));
  appended.write("trailing data");
  appended.close();
  QFile before(path);
  ASSERT_TRUE(before.open(QIODevice::ReadOnly));
  const QByteArray bytes = before.readAll();
  EXPECT_FALSE(translator.SetString(1001, "Other", 1));
  EXPECT_FALSE(translator.LastError().isEmpty());
  QFile after(path);
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), bytes);
  EXPECT_EQ(translator.GetString(1001), "Collegamento");

  // A library that cannot be read again: false.
  TTranslator unloaded;
  unloaded.SetDllName(folder.filePath("Absent.dll"));
  EXPECT_FALSE(unloaded.SetString(3, "x", 0));
}

}  // namespace
