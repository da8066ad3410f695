// The settings and help menus of the main window: the serial-port and internet dialogs, the
// background picture, the on-line update command and the manual; the settings page's texts, and
// the page in the window connected to the simulator.
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPushButton>
#include <QTemporaryDir>

#include "bus/QylBusWire.h"
#include "controls/TNumericEdit.h"
#include "forms/main/HelpFile.h"
#include "forms/main/TFormImpostaInternet.h"
#include "forms/main/TSettingsPage.h"
#include "shell/RecordingShell.h"
#include "tests/forms/main/SimWindowFixture.h"
#include "ui_TFormImpostaInternet.h"
#include "ui_TSettingsPage.h"

namespace {

// Menu actions run on the main window while the scripted prompt supplies file names, answers and
// dialog handlers. Each reply is therefore queued before its action is triggered, and the test
// then reads the stored settings, the messages shown or what the shell recorded. A dialog's
// handler works on its live controls and must end by closing it. The page test uses the simulator
// connection instead, and the manual's file search needs no window.
template <typename T>
T* Control(QDialog& dialog, const char* name) {
  // Null when no child has both this name and type T, so both have to match the form.
  return dialog.findChild<T*>(QString::fromLatin1(name));
}

class SettingsMenuTest : public MainWindowTest {
 protected:
  void SetUp() override { Create(); }
  TQylRegistryData& Settings() { return *module->QylRegistryData; }
  // Reads the store anew at each call, so a check after an action sees what that action wrote.
  int Setting(const char* name) { return Settings().GetIntData(QString::fromLatin1(name)); }

  // Records what the program starts and opens; processId is the result a start reports, 0 for a
  // failed one.
  qyl::RecordingShell shell;
};

TEST_F(SettingsMenuTest, SettingsPageTakesTheLanguageTexts) {
  EXPECT_EQ(Find<QLabel>("LabelGenerali")->text(), Text(88));
  EXPECT_EQ(Find<QPushButton>("ButtonDataPC")->text(), Text(92));
  EXPECT_EQ(Find<QComboBox>("ComboPeriodoGrafico")->itemText(2), Text(303));
  EXPECT_EQ(Find<QPushButton>("ButtonSbloccoTastiera")->text(), Text(463));
}

TEST_F(SettingsMenuTest, SerialPortDialogClosedByItsCloseButtonStillStores) {
  // Detection starts off because the port row is visible only then, which the handler checks
  // before and after its click.
  Settings().SetIntData(QStringLiteral("AutoDetectPort"), 0);
  Settings().SetIntData(QStringLiteral("Port"), 2);
  prompt.QueueDialog(QStringLiteral("FormImpostaSeriale"), [this](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), Text(308));
    auto* detect = Control<QCheckBox>(dialog, "CheckAutoDetect");
    auto* port = Control<QComboBox>(dialog, "ComboPorta");
    EXPECT_EQ(detect->text(), Text(339));
    EXPECT_FALSE(detect->isChecked());
    // A failed ASSERT leaves only this handler, not the test, and skips the reject at its end.
    ASSERT_EQ(port->count(), 20);
    // The stored port is a list index counted from 0: index 19 is COM20, so the stored 2 selects
    // COM3.
    EXPECT_EQ(port->itemText(19), QStringLiteral("COM20"));
    EXPECT_EQ(port->currentIndex(), 2);
    EXPECT_TRUE(port->isVisibleTo(&dialog));
    EXPECT_TRUE(Control<QLabel>(dialog, "LabelCom")->isVisibleTo(&dialog));
    // Chosen before the click hides the list: the 4 must be stored even though automatic detection
    // is on by then.
    port->setCurrentIndex(4);
    detect->click();
    EXPECT_FALSE(port->isVisibleTo(&dialog));
    EXPECT_FALSE(Control<QLabel>(dialog, "LabelCom")->isVisibleTo(&dialog));
    // Closing this way is no cancel here: both changes are expected in the settings afterwards.
    dialog.reject();
  });
  Form().ActionSettingPort->trigger();
  EXPECT_EQ(prompt.Dialogs(), QStringList{QStringLiteral("FormImpostaSeriale")});
  EXPECT_EQ(Setting("Port"), 4);
  EXPECT_EQ(Setting("AutoDetectPort"), 1);
}

// The list has 20 entries, indexes 0 to 19, so a stored 25 selects none of them; accepting the
// dialog untouched then stores 0.
TEST_F(SettingsMenuTest, SerialPortPastTheListKeepsTheFirst) {
  Settings().SetIntData(QStringLiteral("Port"), 25);
  prompt.QueueDialog(QStringLiteral("FormImpostaSeriale"), [](QDialog& dialog) { dialog.accept(); });
  Form().ActionSettingPort->trigger();
  EXPECT_EQ(Setting("Port"), 0);
}

TEST_F(SettingsMenuTest, InternetDialogShowsTheProxyWhileTickedAndKeepsPassive) {
  // `tick` means one click on the proxy box, which toggles it; `storedProxy` counts only when `ok`
  // is true.
  struct Case {
    int useProxy;
    int passive;
    bool tick;
    bool ok;
    int storedProxy;
  };
  // First case: the box starts clear, the click ticks it and OK stores 1. Last case: the click
  // clears a ticked box, but Cancel leaves the stored 1.
  const Case cases[] = {{0, 0, true, true, 1}, {1, 0, false, true, 1}, {0, 1, false, true, 0}, {1, 1, true, false, 1}};
  for (const Case& c : cases) {
    Settings().SetIntData(QStringLiteral("UseProxy"), c.useProxy);
    Settings().SetIntData(QStringLiteral("Passive"), c.passive);
    Settings().SetStringData(QStringLiteral("ProxyName"), QStringLiteral("proxy.example"));
    Settings().SetIntData(QStringLiteral("ProxyPort"), 3128);
    prompt.QueueDialog(QStringLiteral("FormImpostaInternet"), [this, &c](QDialog& dialog) {
      // The cast is unchecked and relies on the queued name belonging to this dialog class.
      auto& form = static_cast<TFormImpostaInternet&>(dialog).Form();
      EXPECT_EQ(dialog.windowTitle(), Text(328));
      EXPECT_EQ(form.EditProxyHost->isVisibleTo(&dialog), c.useProxy != 0);
      EXPECT_EQ(form.EditProxyPort->isVisibleTo(&dialog), c.useProxy != 0);
      // The passive controls stay hidden in each case, so the user cannot change that setting
      // here.
      EXPECT_FALSE(form.CheckPasvMode->isVisibleTo(&dialog));
      EXPECT_FALSE(form.LabelPasvDetails->isVisibleTo(&dialog));
      EXPECT_EQ(form.EditProxyHost->text(), QStringLiteral("proxy.example"));
      EXPECT_EQ(form.EditProxyPort->GetInt(), 3128);
      if (c.tick) form.CheckProxy->click();
      EXPECT_EQ(form.LabelProxyHost->isVisibleTo(&dialog), form.CheckProxy->isChecked());
      // Typed even while the proxy fields are hidden: in the third case OK stores the new name
      // although the proxy is off.
      form.EditProxyHost->setText(QStringLiteral("other.example"));
      (c.ok ? form.ButtonOk : form.ButtonAnnulla)->click();
    });
    Form().ActionSettingInternet->trigger();
    EXPECT_EQ(Setting("UseProxy"), c.ok ? c.storedProxy : c.useProxy);
    // Passive must survive OK as well as Cancel, with 0 and with 1.
    EXPECT_EQ(Setting("Passive"), c.passive);
    EXPECT_EQ(Settings().GetStringData(QStringLiteral("ProxyName")),
              c.ok ? QStringLiteral("other.example") : QStringLiteral("proxy.example"));
  }
}

// Three steps on one window: the good picture loaded first is what the two failures must leave in
// place.
TEST_F(SettingsMenuTest, BackgroundPictureGoodBadAndMissing) {
  QTemporaryDir folder;
  const QString good = folder.filePath(QStringLiteral("good.bmp"));
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  ASSERT_TRUE(picture.save(good, "BMP"));
  const QString bad = folder.filePath(QStringLiteral("bad.jpg"));
  QFile badFile(bad);
  ASSERT_TRUE(badFile.open(QIODevice::WriteOnly));
  // The extension suggests a picture and the content is none, so the failure comes from reading
  // the file, not from its name.
  badFile.write("not a picture");
  badFile.close();

  prompt.QueueFileName(good);
  Form().ActionSettingImage->trigger();
  EXPECT_EQ(Settings().GetStringData(QStringLiteral("BackGround")), good);
  EXPECT_EQ(Form().ImageBk->pixmap().size(), QSize(40, 30));
  EXPECT_TRUE(prompt.Messages().isEmpty());

  prompt.QueueFileName(bad);
  Form().ActionSettingImage->trigger();
  ASSERT_EQ(prompt.Messages().size(), 1);
  EXPECT_EQ(prompt.Messages()[0].text, Text(622));
  EXPECT_EQ(prompt.Messages()[0].caption, Text(620));
  EXPECT_EQ(Form().ImageBk->pixmap().size(), QSize(40, 30));

  // Written straight to the settings, past the file dialog, as when a picture chosen earlier has
  // since been removed.
  Settings().SetStringData(QStringLiteral("BackGround"), folder.filePath(QStringLiteral("missing.bmp")));
  window->LoadBackgroundImage();
  // Still the one message of the bad file: a missing picture is passed over silently.
  EXPECT_EQ(prompt.Messages().size(), 1);
  EXPECT_EQ(Form().ImageBk->pixmap().size(), QSize(40, 30));
}

// The on-line update command, with the product file the build writes beside the program copied
// beside the tests.
class UpdateCommandTest : public SettingsMenuTest {
 protected:
  void SetUp() override {
    SettingsMenuTest::SetUp();
    // QFile::copy does not overwrite, so the copy left by an earlier test stays and the false
    // result does not matter.
    QFile::copy(QStringLiteral(QYL_BIN_DIR "/product.ini"),
                QCoreApplication::applicationDirPath() + QStringLiteral("/product.ini"));
    // Counts the request to quit instead of ending the test process.
    window->QuitProgram = [this] { ++quits; };
  }
  int quits = 0;
};

// The question comes before anything is started, so a refusal leaves neither a process nor a
// request to quit.
TEST_F(UpdateCommandTest, NoStartsNothing) {
  prompt.QueueAnswer(qyl::pbNo);
  Form().ActionAggiornaOnLine->trigger();
  ASSERT_EQ(prompt.Questions().size(), 1);
  EXPECT_EQ(prompt.Questions()[0].text, Text(326));
  EXPECT_EQ(prompt.Questions()[0].caption, Text(322));
  EXPECT_TRUE(shell.started.isEmpty());
  EXPECT_EQ(quits, 0);
}

TEST_F(UpdateCommandTest, FailureIsReportedWithItsCode) {
  prompt.QueueAnswer(qyl::pbYes);
  // A start that yields no process: the message carries code 4 and the program stays open.
  shell.processId = 0;
  Form().ActionAggiornaOnLine->trigger();
  ASSERT_EQ(prompt.Messages().size(), 1);
  EXPECT_EQ(prompt.Messages()[0].text, module->Translator->GetComposedString(327, QStringLiteral("4")));
  EXPECT_EQ(prompt.Messages()[0].caption, Text(322));
  EXPECT_EQ(quits, 0);
}

// The test plays the updater itself: it listens on a local socket and reads what the program hands
// over.
TEST_F(UpdateCommandTest, HandOverEndsTheProgram) {
  Settings().SetIntData(QStringLiteral("Passive"), 0);
  Settings().SetIntData(QStringLiteral("UseProxy"), 1);
  Settings().SetStringData(QStringLiteral("ProxyName"), QStringLiteral("proxy.example"));
  Settings().SetIntData(QStringLiteral("ProxyPort"), 3128);
  prompt.QueueAnswer(qyl::pbYes);
  // The socket's name contains the updater's process id, so the test reports its own id as the
  // started process and listens under the same number.
  shell.processId = getpid();
  const QString name = QStringLiteral("quorin-updater-%1").arg(getpid());
  // A socket file left by a run that crashed would make listen fail.
  QLocalServer::removeServer(name);
  QLocalServer updater;
  ASSERT_TRUE(updater.listen(name));
  Form().ActionAggiornaOnLine->trigger();
  EXPECT_TRUE(prompt.Messages().isEmpty());
  EXPECT_EQ(quits, 1);
  ASSERT_TRUE(updater.waitForNewConnection(10000));
  QLocalSocket* peer = updater.nextPendingConnection();
  // The data may come in several pieces; reading goes on until the peer closes or ten seconds pass
  // without any.
  QByteArray received;
  while (peer->waitForReadyRead(10000)) received += peer->readAll();
  received += peer->readAll();
  // The language's name and the stored proxy reach the updater.
  EXPECT_TRUE(received.contains(QByteArray("English\t\t0") + '\0'));
  // Tab-separated in the order passive, use proxy, name, port, which gives 0, 1, proxy.example and
  // 3128 from the settings above; the added zero byte checks that the record ends there.
  EXPECT_TRUE(received.contains(QByteArray("0\t1\tproxy.example\t3128") + '\0'));
}

TEST_F(SettingsMenuTest, MissingManualIsReported) {
  Form().ActionHelpOnline->trigger();
  ASSERT_EQ(prompt.Messages().size(), 1);
  EXPECT_EQ(prompt.Messages()[0].text, Text(401));
  EXPECT_EQ(prompt.Messages()[0].caption, Text(399));
  // The shell must not be asked to open a file that was not found.
  EXPECT_TRUE(shell.opened.isEmpty());
}

TEST_F(SimWindowTest, SettingsActionFillsThePageWithoutWritingAndTheClockForwardSetsIt) {
  Find<QAction>("ActionConnetti")->trigger();
  ASSERT_TRUE(module->IsConnected());
  // Connecting sends requests of its own; clearing the log leaves only those that opening the page
  // causes.
  engine->ClearRequestLog();
  Find<QAction>("ActionImpostazioni")->trigger();
  EXPECT_EQ(Form().PageControl->currentWidget(), Form().TabImpostazioni);
  Ui::TSettingsPage& page = window->SettingsPage->Form();
  EXPECT_EQ(page.ComboLingue->count(), 2);
  EXPECT_EQ(page.ComboScreenMode->itemText(1), Text(98));
  // Filling the page's controls must not count as the user's edits, which would write to the
  // controller.
  for (const qyl::sim::SimRequest& request : engine->RequestLog())
    EXPECT_TRUE(request.command != qyl::wire::kCmdWriteData && request.command != qyl::wire::kCmdWriteBlock);
  // The controller update sets the clock through the window.
  clock.SetNow(QDateTime(QDate(2027, 5, 4), QTime(8, 30)));
  // The clock is set first because the click takes its date from it; both the page and the
  // controller must then show that date.
  window->ButtonDataPCClick();
  EXPECT_EQ(page.DatePicker->date(), QDate(2027, 5, 4));
  EXPECT_EQ(ToQDate(module->GetControllerDate()), QDate(2027, 5, 4));
}

TEST(HelpFileTest, ManualOfTheLanguageIgnoringCaseWithOneCharacterAfterIt) {
  // Empty files are enough, as only names are compared. iskivGuide_Eng_12.pdf has two characters
  // after the language and is out, readme_Eng_1.pdf has another beginning, and upper or lower case
  // makes no difference.
  QTemporaryDir folder;
  for (const char* name : {"iskivGuide_Eng_12.pdf", "ISKIVguide_ENG_2.PDF", "iskiv_Eng_1.pdf", "iskiv_Ita_1.pdf",
                           "iskiv_E.g_1.pdf", "readme_Eng_1.pdf"}) {
    QFile file(folder.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  EXPECT_EQ(qyl::forms::FindHelpFile(folder.path(), QStringLiteral("English")),
            folder.filePath(QStringLiteral("ISKIVguide_ENG_2.PDF")));
  EXPECT_EQ(qyl::forms::FindHelpFile(folder.path(), QStringLiteral("Italiano")),
            folder.filePath(QStringLiteral("iskiv_Ita_1.pdf")));
  // The three letters are taken as they stand.
  EXPECT_EQ(qyl::forms::FindHelpFile(folder.path(), QStringLiteral("E.g")), folder.filePath(QStringLiteral("iskiv_E.g_1.pdf")));
  // Taken as a wildcard, E*g would match the Eng files; taken literally it matches none, and the
  // result is an empty string.
  EXPECT_EQ(qyl::forms::FindHelpFile(folder.path(), QStringLiteral("E*gx")), QString());
  EXPECT_EQ(qyl::forms::FindHelpFile(folder.path(), QStringLiteral("Deutsch")), QString());
}

}  // namespace
