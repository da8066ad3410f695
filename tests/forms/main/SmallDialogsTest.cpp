// The about box and the system information, opened from the window as the user does, with the
// bus library loaded or not and the simulated system connected or not.
#include <QDesktopServices>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "forms/main/TFormAbout.h"
#include "forms/main/TFormInfoSistema.h"
#include "tests/forms/main/SimWindowFixture.h"
#include "ui_TFormAbout.h"
#include "ui_TFormInfoSistema.h"

namespace {

// Takes the addresses the desktop is asked to open.
class UrlRecorder : public QObject {
  Q_OBJECT

 public:
  // Kept in the order of the requests, so that a test can match each click with its address by
  // position.
  QList<QUrl> opened;

 public slots:
  // The desktop service calls this by name, so it has to be a slot known to the meta-object
  // system; the Q_OBJECT above and the moc file included at the end of the source are there for
  // it.
  void Open(const QUrl& url) { opened << url; }
};

QString Version(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { return QStringLiteral("%1.%2.%3.%4").arg(a).arg(b).arg(c).arg(d); }

// Opens each dialog with a callback queued beforehand under the form's name; the callback inspects
// the open dialog and clicks OK, so the helpers return with the dialog already closed.
class SmallDialogsTest : public SimWindowTest {
 protected:
  // The about box as the menu opens it; `look` sees it before OK closes it.
  void OpenAbout(const std::function<void(TFormAbout&)>& look) {
    // Queued before the trigger, because the dialog opens and closes within it.
    prompt.QueueDialog("FormAbout", [&](QDialog& dialog) {
      look(static_cast<TFormAbout&>(dialog));
      static_cast<TFormAbout&>(dialog).Form().ButtonOk->click();
    });
    // Counted afresh each time, since one test may open the box more than once.
    const qsizetype before = prompt.Dialogs().size();
    Find<QAction>("MenuAbout")->trigger();
    // A failed ASSERT leaves this helper alone; the calling test goes on after it.
    ASSERT_EQ(prompt.Dialogs().size(), before + 1);
    EXPECT_EQ(prompt.Dialogs().constLast(), "FormAbout");
  }

  // The grid of the system information as the window opens it.
  std::vector<QStringList> OpenInformation(QString* caption = nullptr, int* rowsShown = nullptr) {
    // The cells are copied out because the caller compares them after the dialog has closed.
    std::vector<QStringList> rows;
    prompt.QueueDialog("FormInfoSistema", [&](QDialog& dialog) {
      auto& form = static_cast<TFormInfoSistema&>(dialog).Form();
      const TStringGrid& grid = *form.StringGridInfo;
      for (int row = 0; row < grid.rowCount(); ++row) {
        QStringList cells;
        // Cells() takes the column first, while the result is read as rows[row][column].
        for (int col = 0; col < grid.columnCount(); ++col) cells << grid.Cells(col, row);
        rows.push_back(cells);
      }
      // Title and button text are joined by a bar, so one comparison checks both.
      if (caption) *caption = dialog.windowTitle() + "|" + form.ButtonOk->text();
      if (rowsShown) {
        // Without a permanent scroll bar the count is 0. Otherwise it is the height inside the
        // frame divided by the row height: 322 pixels with a frame of 1 and rows of 20 give 16,
        // the heading row included.
        const bool scrolls = grid.verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
        *rowsShown = scrolls ? (grid.height() - 2 * grid.frameWidth()) / grid.verticalHeader()->defaultSectionSize() : 0;
      }
      EXPECT_TRUE(form.LabelMasterClockAddress->isHidden());
      form.ButtonOk->click();
    });
    window->ActionInfoSistemaExecute();
    return rows;
  }

  // Reads the version straight from the library as the value to expect, and leaves the library
  // loaded or not, as it was found.
  QString LibraryVersion() {
    TQylMsConnection& connection = *module->QylMsConnection;
    // Noted before LoadDll, so that the library is freed at the end only if this call loaded it.
    const bool loaded = connection.IsLoaded();
    EXPECT_TRUE(connection.LoadDll());
    TFileVersionData version{};
    EXPECT_TRUE(connection.GetDllVersion(&version));
    if (!loaded) connection.UnloadDll();
    return Version(version.Major, version.Minor, version.Release, version.Build);
  }
};

// The same helpers on a larger installation; SetUp asks for the profile name before it creates the
// simulator.
class TwentyDevicesTest : public SmallDialogsTest {
 protected:
  const char* ProfileName() const override { return "ten-power-units"; }
};

TEST_F(SmallDialogsTest, AboutShowsBothVersionsAndLoadsTheLibraryOnlyForItsVersion) {
  const QString library = LibraryVersion();
  ASSERT_FALSE(module->QylMsConnection->IsLoaded());
  uint32_t high = 0;
  uint32_t low = 0;
  // Each of the two values packs two 16-bit numbers: a high of 0x00030001 starts the version with
  // "3.1".
  TNauriDataModule::GetProgramFileVersion(high, low);
  OpenAbout([&](TFormAbout& about) {
    Ui::TFormAbout& form = about.Form();
    EXPECT_EQ(about.windowTitle(), "Pellumar Quorin");
    EXPECT_EQ(form.LabelApp->text(), "Pellumar Quorin");
    EXPECT_EQ(form.ButtonOk->text(), Text(183));
    EXPECT_EQ(form.LabelVersione->text(), Text(187));
    EXPECT_EQ(form.LabelVersioneMS->text(), Text(188));
    EXPECT_EQ(form.LabVer->text(), Version(high >> 16, high & 0xFFFF, low >> 16, low & 0xFFFF));
    EXPECT_EQ(form.LabVerDll->text(), library);
    EXPECT_FALSE(form.ImageAbout->pixmap().isNull());
    for (QLabel* line : {form.LabelCopyRight, form.LabelLink, form.LabelMail}) EXPECT_FALSE(line->text().isEmpty());
  });
  EXPECT_FALSE(module->QylMsConnection->IsLoaded()) << "loaded for the version alone, then freed";

  // The second round starts with the library loaded, and opening the box must not free it.
  ASSERT_TRUE(module->QylMsConnection->LoadDll());
  OpenAbout([&](TFormAbout& about) { EXPECT_EQ(about.Form().LabVerDll->text(), library); });
  EXPECT_TRUE(module->QylMsConnection->IsLoaded()) << "a loaded library stays loaded";
  EXPECT_TRUE(prompt.Messages().isEmpty());
}

TEST_F(SmallDialogsTest, AboutWithoutTheLibraryShowsTheLoadFailureOnceAndNoVersion) {
  // A folder without the library makes the load fail; the box still opens, with a fixed text in
  // place of the version.
  QTemporaryDir empty;
  module->QylMsConnection->SetLibraryFolder(empty.path());
  OpenAbout([](TFormAbout& about) { EXPECT_EQ(about.Form().LabVerDll->text(), "non disp."); });
  EXPECT_EQ(prompt.Messages().size(), 1);
  EXPECT_FALSE(module->QylMsConnection->IsLoaded());
}

TEST_F(SmallDialogsTest, AboutLinksOpenTheWebAddressAndANewMail) {
  UrlRecorder recorder;
  // The handlers are global to the process and take the addresses instead of a real browser or
  // mail program.
  for (const char* scheme : {"http", "https", "mailto"}) QDesktopServices::setUrlHandler(scheme, &recorder, "Open");
  QString web;
  QString mail;
  OpenAbout([&](TFormAbout& about) {
    web = about.Form().LabelLink->text();
    mail = about.Form().LabelMail->text();
    QTest::mouseClick(about.Form().LabelLink, Qt::LeftButton);
    QTest::mouseClick(about.Form().LabelMail, Qt::LeftButton);
  });
  // Removed while the recorder still exists, as it is local to this test, and before the ASSERT
  // that could end the test early.
  for (const char* scheme : {"http", "https", "mailto"}) QDesktopServices::unsetUrlHandler(scheme);
  ASSERT_EQ(recorder.opened.size(), 2);
  // fromUserInput adds a scheme when the label shows the address without one.
  EXPECT_EQ(recorder.opened[0], QUrl::fromUserInput(web));
  EXPECT_EQ(recorder.opened[1], QUrl("mailto:" + mail));
}

TEST_F(SmallDialogsTest, SystemInformationOffLineShowsTheHeadersAlone) {
  QString caption;
  const std::vector<QStringList> rows = OpenInformation(&caption);
  EXPECT_EQ(caption, Text(363) + "|" + Text(183));
  // The grid keeps one blank row under the headings when there is nothing to list.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], QStringList({"", Text(364), Text(365), Text(1050)}));
  EXPECT_EQ(rows[1], QStringList({"", "", "", ""}));
}

TEST_F(SmallDialogsTest, SystemInformationListsEveryDeviceOfTheDefaultInstallation) {
  Connect();
  // The helper never yields -1, so a 0 afterwards shows that the dialog was really examined.
  int rowsShown = -1;
  const std::vector<QStringList> rows = OpenInformation(nullptr, &rowsShown);
  const QString probe = module->MakeSensorLabel(module->GetElementName(3, 0), 0);
  // The labels come from the module's own functions, so they follow its language and numbering.
  // The four sensor rows differ in their label alone.
  const std::vector<QStringList> expected = {
      {"", Text(364), Text(365), Text(1050)},
      {Text(367), "3.12", "1", "0"},
      {module->MakePowerUnitLabel("Lights and filter", 0), "2.4", "2", "1"},
      {module->MakePowerUnitLabel("Heaters", 1), "2.4", "2", "2"},
      {probe, "1.7", "3", "3"},
      {module->MakeSensorLabel(module->GetElementName(3, 1), 1), "1.7", "3", "3"},
      {module->MakeSensorLabel(module->GetElementName(3, 2), 2), "1.7", "3", "3"},
      {module->MakeSensorLabel(module->GetElementName(3, 3), 3), "1.7", "3", "3"},
      {Text(500), "1.9", "7", "7"},
      {module->MakePumpModuleLabel("Dosing", 0), "1.3", "4", "4"},
      {Text(585), "1.2", "5", "5"},
  };
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(rowsShown, 0) << "no scroll bar";
}

TEST_F(TwentyDevicesTest, TwentyDevicesScrollWithSixteenRowsShown) {
  Connect();
  int rowsShown = -1;
  const std::vector<QStringList> rows = OpenInformation(nullptr, &rowsShown);
  // One heading row and twenty devices.
  ASSERT_EQ(rows.size(), 21u);
  EXPECT_EQ(rowsShown, 16);
  // Row 0 holds the headings and row 1 the main unit, so the ten power units take rows 2 to 11.
  EXPECT_EQ(rows[11][3], "10") << "the tenth power unit";
  EXPECT_EQ(rows[20], QStringList({Text(585), "1.2", "5", "18"}));
}

}  // namespace

#include "SmallDialogsTest.moc"
