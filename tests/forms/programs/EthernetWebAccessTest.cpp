// The web-access sheet against the simulated Ethernet module: the port written on commit, the
// password written as Base64 of its code-page bytes as soon as it is entered, the file-system
// version, and the programming of an image into the module's flash.
#include <QBuffer>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "cipher/FileCipher.h"
#include "forms/programs/TEthernetFileSystemSheet.h"
#include "forms/programs/WebPassword.h"
#include "tests/forms/programs/EthernetSheetsFixture.h"
#include "ui_TEthernetFileSystemSheet.h"

namespace {

using qyl::sim::SimInstallation;

// Base for the sheet's tests: input goes in as key events, so the edits' own filtering acts on it
// as it would for a user, and results are read back from the simulated module.
class WebAccessTest : public EthernetSheetTest<TEthernetFileSystemSheet> {
 protected:
  // What the user types into an edit, character by character.
  static void Type(QLineEdit& edit, const QString& text) {
    for (QChar c : text) {
      // The character travels as the event's text, so no real key code is needed; sendEvent
      // delivers before returning, which lets the event live on the stack.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(&edit, &press);
    }
  }
  // The edit's text replaced by what the user types, then Enter.
  static void Enter(QLineEdit& edit, const QString& text) {
    // With everything selected, the first accepted character replaces the old text. An empty text
    // sends no character, so the old text stays and Return commits it as it stands.
    edit.selectAll();
    Type(edit, text);
    QTest::keyClick(&edit, Qt::Key_Return);
  }
  std::string StoredPassword() {
    const qyl::sim::Bytes bytes = Contents("WEBPassword");
    // The item is cut at its first zero byte; without one, the whole content counts as the
    // password.
    return std::string(bytes.begin(), std::find(bytes.begin(), bytes.end(), 0));
  }
};

TEST_F(WebAccessTest, FillingShowsPortAndVersionAndWritesNothing) {
  Open();
  EXPECT_EQ(Form().EditPortaIp->text(), "80");
  EXPECT_TRUE(Form().EditPortaIp->isEnabled());
  EXPECT_EQ(Form().LabelVersioneAttuale->text(), "2.14");
  EXPECT_FALSE(Form().CheckWebPassword->isChecked());
  EXPECT_TRUE(Form().EditWebPassword->isHidden());
  for (QWidget* designHidden : std::initializer_list<QWidget*>{Form().ListFileSystem, Form().ButtonProgrammaFS,
                                                               Form().ProgressBarFileSystem, Form().LabelPosFileSystem})
    EXPECT_TRUE(designHidden->isHidden()) << designHidden->objectName().toStdString();
  EXPECT_FALSE(Form().ButtonProgrammaFS->isEnabled());
  EXPECT_TRUE(Writes().empty());
}

TEST_F(WebAccessTest, AnOlderModuleShowsPort80AndNoVersionAndNeverWritesAPort) {
  // The items go before the sheet opens, since filling decides from what the module offers whether
  // the port can be edited.
  Open([](SimInstallation& system) {
    RemoveEthernetItem(system, "EthernetPort");
    RemoveEthernetItem(system, "FileSystemVersion");
  });
  EXPECT_EQ(Form().EditPortaIp->text(), "80");
  EXPECT_FALSE(Form().EditPortaIp->isEnabled());
  EXPECT_FALSE(Form().LabelPortaIp->isEnabled());
  EXPECT_EQ(Form().LabelVersioneAttuale->text(), Text(544));
  Form().EditPortaIp->setText("8080");
  // The handler is called directly because a disabled edit takes no typing; it must itself decline
  // to write a port the module does not have.
  sheet->EditPortaIpValueChanged();
  EXPECT_TRUE(Writes().empty());
}

TEST_F(WebAccessTest, ThePortIsWrittenOnceOnCommitWithinItsRange) {
  Open();
  Enter(*Form().EditPortaIp, "8080");
  EXPECT_EQ(Writes(), Lines({"EthernetModule EthernetPort=8080"}));
  // 0 and 65536 lie just outside the range 1 to 65535, and the last entry repeats the stored port.
  // The log is expected empty although 8080 was written earlier, so Writes() reports what came
  // since its previous call.
  for (const char* refused : {"0", "", "65536", "8080"}) {
    Enter(*Form().EditPortaIp, refused);
    EXPECT_TRUE(Writes().empty()) << refused;
    EXPECT_EQ(Form().EditPortaIp->text(), "8080") << refused;
  }
  Form().EditPortaIp->selectAll();
  // The letter is refused, the digits 1 to 5 fill the edit and 6, 7 and 8 are dropped.
  Type(*Form().EditPortaIp, "12a345678");
  EXPECT_EQ(Form().EditPortaIp->text(), "12345") << "five digits at most";
}

TEST_F(WebAccessTest, TickingStoresTheDefaultPasswordAndUntickingClearsIt) {
  Open();
  Form().CheckWebPassword->click();
  // Nine password bytes make three groups of three, hence twelve Base64 characters without
  // padding.
  EXPECT_EQ(StoredPassword(), "cGluYm9sdGVy");
  EXPECT_TRUE(Form().CheckWebPassword->isChecked());
  EXPECT_FALSE(Form().EditWebPassword->isHidden());
  EXPECT_EQ(Form().EditWebPassword->text(), "pinbolter");
  EXPECT_EQ(ItemWrites("WEBPassword"), 1);
  Form().CheckWebPassword->click();
  EXPECT_EQ(StoredPassword(), "");
  EXPECT_TRUE(Form().EditWebPassword->isHidden());
}

TEST_F(WebAccessTest, EnteredPasswordsAndLeavingTheEdit) {
  Open();
  Form().CheckWebPassword->click();
  // Leaving with the text as stored must not write; ItemWrites keeps counting over the whole test,
  // so it stays at 1.
  sheet->EditWebPasswordExit();
  EXPECT_EQ(ItemWrites("WEBPassword"), 1) << "left unchanged";
  const QString longest = "abcdefghijklmnopqrstuvwx";
  // The 25th character is dropped. The remaining 24 bytes encode to 24 / 3 * 4 = 32 characters,
  // the longest text stored here.
  Enter(*Form().EditWebPassword, longest + "y");
  EXPECT_EQ(StoredPassword().size(), 32u);
  EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(StoredPassword())), longest.toLatin1());
  EXPECT_EQ(Form().EditWebPassword->text(), longest);
  // "è" is a byte of the controller's code page; "Ω" is none and is refused as it is typed.
  Enter(*Form().EditWebPassword, QString::fromUtf8("pass\u00E8\u03A9"));
  EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(StoredPassword())), QByteArray("pass\xE8"));
  EXPECT_EQ(Form().EditWebPassword->text(), QString::fromUtf8("pass\u00E8"));
  Form().EditWebPassword->setText("changed");
  // Leaving the edit commits a changed text without Return. Seven bytes leave one over after two
  // groups of three, so the result ends in two padding signs.
  sheet->EditWebPasswordExit();
  EXPECT_EQ(StoredPassword(), "Y2hhbmdlZA==");
  // The count is cumulative, so the next step is measured as a difference from here.
  const long writes = ItemWrites("WEBPassword");
  // Blanks alone count as no password: the item is cleared, the box unticked and the edit hidden.
  // The single write shows that unticking from code does not store a second time.
  Enter(*Form().EditWebPassword, "   ");
  EXPECT_EQ(StoredPassword(), "");
  EXPECT_FALSE(Form().CheckWebPassword->isChecked());
  EXPECT_TRUE(Form().EditWebPassword->isHidden());
  EXPECT_EQ(ItemWrites("WEBPassword") - writes, 1);
}

TEST(WebPasswordTest, Base64OfTheCodePageBytes) {
  using namespace qyl::programs;
  // Blanks around the text are dropped before encoding, and likewise around the Base64 text before
  // decoding.
  EXPECT_EQ(EncodeWebPassword(" pinbolter ", 1252), "cGluYm9sdGVy");
  EXPECT_EQ(EncodeWebPassword("  ", 1252), "");
  EXPECT_EQ(DecodeWebPassword(" cGluYm9sdGVy ", 1252), "pinbolter");
  EXPECT_EQ(DecodeWebPassword("", 1252), "");
  // In code page 1252 this character is one byte, so 24 of them give 32 characters; as UTF-8 they
  // would be 48 bytes and give 64.
  EXPECT_EQ(EncodeWebPassword(QString(24, QChar(0xE8)), 1252).size(), 32);
}

class ImageProgrammingTest : public WebAccessTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    Open();
    Form().ListFileSystem->setEnabled(true);
    Form().ListFileSystem->addItem("web.img");
    // The paths run parallel to the list's rows, so row 0 needs its path at index 0. The file
    // itself is not created here; each test decides what lies there.
    sheet->FFileSystemPackages = {folder.filePath("web.img")};
    Form().ListFileSystem->setCurrentRow(0);
    // Clicking a disabled button does nothing, so Program() depends on this.
    Form().ButtonProgrammaFS->setEnabled(true);
  }
  void Program() {
    Form().ButtonProgrammaFS->click();
    ASSERT_FALSE(prompt.Messages().isEmpty());
  }
  // Needs a message to exist, so call it after Program(), which checks for one.
  const qyl::ScriptedPrompt::Shown& Shown() const { return prompt.Messages().back(); }

  QTemporaryDir folder;
};

TEST_F(ImageProgrammingTest, AMissingOrUndecipherableFileIsRefused) {
  Program();
  EXPECT_EQ(Shown().text, Text(370) + " (FS02)");
  EXPECT_EQ(Shown().caption, Text(546));
  EXPECT_EQ(Shown().icon, qyl::PromptIcon::Error);
  QFile plain(sheet->FFileSystemPackages[0]);
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.write("not enciphered");
  // Closing flushes the bytes to disk before the sheet reads the file.
  plain.close();
  Program();
  EXPECT_EQ(Shown().text, Text(57) + " (FS03)");
  EXPECT_TRUE(Form().ProgressBarFileSystem->isHidden());
}

TEST_F(ImageProgrammingTest, TheImageGoesToFlashFromTheStartPage) {
  QByteArray image(600, '\0');
  // Multiples of 7 repeat only after 256 bytes, so a shifted write shows: data taken from offset
  // 264 would begin with 56 instead of 0.
  for (int i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 7);
  QBuffer source(&image);
  source.open(QIODevice::ReadOnly);
  ASSERT_EQ(SaveEncryptedFile(&source, sheet->FFileSystemPackages[0]), fcOk);
  Program();
  EXPECT_EQ(Shown().text, Text(55));
  EXPECT_EQ(Shown().icon, qyl::PromptIcon::None);
  const qyl::sim::Bytes page = engine->FlashPage(kEthernet, 0, 40);
  // The size is checked first because the comparison reads 264 bytes through a raw pointer.
  ASSERT_GE(page.size(), 264u);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(page.data()), 264), image.left(264));
  EXPECT_TRUE(Form().ProgressBarFileSystem->isHidden());
  EXPECT_TRUE(Form().LabelPosFileSystem->isHidden());
  // A refused flash command ends the writing with the memory handler's code.
  engine->ChangeFaults(kEthernet, [](qyl::sim::SimFaults& faults) { faults.codeAnswers = 1; });
  // The same file has just been programmed successfully, so this failure comes from the flash
  // command and not from reading or deciphering.
  Program();
  // The message is compared up to its placeholder, because the inserted part depends on the
  // failure.
  EXPECT_TRUE(Shown().text.startsWith(Text(61).left(Text(61).indexOf("%s")))) << Shown().text.toStdString();
  EXPECT_TRUE(Shown().text.endsWith(" (FS04)"));
  EXPECT_EQ(Shown().icon, qyl::PromptIcon::Error);
}

}  // namespace
