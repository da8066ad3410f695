// The shell: every named object with its type, the state of the actions at start and after the
// first idle moment, the page buttons, the tool bar, the scaling and closing.
#include <QActionGroup>
#include <QChartView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "tests/forms/main/MainWindowFixture.h"
#include "forms/main/PageTable.h"
#include "forms/main/ScreenScale.h"
#include "forms/common/TFileDialog.h"
#include "forms/main/TFormSplash.h"
#include "forms/devices/TSensorPage.h"
#include "forms/main/TSensorChartPage.h"
#include "forms/common/TImageList.h"
#include "forms/common/TPageControl.h"
#include "forms/main/TStatusBar.h"
#include "tag/Tag.h"

namespace {

// Checks the main window from the outside: its objects are looked up by name, its actions
// triggered, and the resulting sheet, pressed button and enabled state compared. The tables below
// list the expected names, types and states, and the tests walk through them. Each test starts
// with Create, which leaves the window behind its splash; time moves only when the test advances
// the clock, and FirstIdle then ends the splash and enables the first actions. Page actions start
// disabled, so tests that trigger one enable it by hand.
struct NamedType {
  const char* type;
  std::vector<const char*> names;
};

// The type is a class name as Qt's inherits compares it, so a namespace has to be written out, as
// in qyl::DnsResolver. A class derived from the named one passes as well.
const std::vector<NamedType> kNamedObjects = {
    {"QMenuBar", {"MainMenu1"}},
    {"QMenu",
     {"MenuFile", "MenuImpostazioni", "MenuLingua", "MenuAiuto", "PopupMenuUscite", "PopupMenuTimer",
      "PopupMenuAgenda", "PopupMenuSensorA", "PopupMenuPompe", "PopupMenuSequenze"}},
    {"QActionGroup", {"ActionList1"}},
    {"QAction",
     {"MenuAbout", "MenuAggiornaController", "MenuLeggimemoriaEthernet", "ActionCarica", "ActionSalva",
      "ActionSalvaConNome", "ActionAggiornaOnLine", "ActionEsportaDati", "ActionAggiornaSistema",
      "ActionProgrammaLingue", "ActionWebServer", "ActionEsci", "ActionConnetti", "ActionDisconnetti",
      "ActionProgramma", "ActionSettingPort", "ActionSettingInternet", "ActionSettingImage", "ActionHelpOnline",
      "ActionInfoSistema", "ActionSensorCalibration", "ActionPumpCalibration", "ActionLuci", "ActionAzioni",
      "ActionVisualizzazione", "ActionGrafico"}},
    {"TImageList", {"ImageListBig", "ImageListSmall", "ImageListKiv"}},
    {"QTimer", {"TimerMain"}},
    {"qyl::DnsResolver", {"IdDNSResolver"}},
    {"TFileDialog",
     {"SaveDialogConf", "OpenDialogConf", "OpenDialogFirmware", "OpenDialogLingue", "SaveDialogDati",
      "OpenPictureDialog"}},
    {"QScrollArea", {"ScrollBox1", "ScrollBox2"}},
    {"QLabel", {"ImageLogo", "ImageBk"}},
    {"QToolBar", {"ToolBar1"}},
    {"TStatusBar", {"StatusBar"}},
    {"QListWidget", {"ListBoxLogAzioni"}},
    {"QPushButton", {"ButtonCancellaLogAzioni"}},
    {"QChartView", {"Chart1"}},
    {"TPageControl",
     {"PageControl", "PageControlUP", "PageControlPompe", "PageControlSensori", "PageGridDispositivi",
      "PageControlEthernet", "PageControlSMS", "PageControlLog", "PageControlLogAzioni", "PageControlDimmerLuce",
      "PageControlLuce", "PageControlDimmerPompa"}},
    {"QToolButton",
     {"ToolButtonApri", "ToolButtonSalva", "ToolButtonConnetti", "ToolButtonDisconnetti", "ToolButtonVisualizza",
      "ToolButtonGrafico", "ToolButton3", "ButtonImpostazioni", "ButtonUP", "ButtonTastiFunzione", "ButtonAgenda",
      "ButtonTemperatura", "ButtonLivello", "ButtonPh", "ButtonRedox", "ButtonConducibilita", "ButtonDensita",
      "ButtonAllagamento", "ButtonEthernet", "ButtonSMS", "ButtonPompe"}},
};

// Sheet -> the page control that holds it.
const std::vector<std::pair<const char*, std::vector<const char*>>> kSheets = {
    {"PageControl",
     {"TabDisconnesso", "TabImpostazioni", "TabPowerUnit", "TabAgenda", "TabData", "TabGrafico", "TabTastiFunzione",
      "TabPompe", "TabEthernet", "TabProgrammiXY", "TabSMS", "TabAzioni", "TabSequenze", "TabDimmerLuce",
      "TabDimmerPompe", "TabSensori"}},
    {"PageControlUP", {"TabUP", "TabUPOut"}},
    {"PageControlPompe", {"TabDispositiviPompe", "TabUscitaPompa"}},
    {"PageControlSensori", {"TabSensoreAnalogico", "TabSensoreLivello"}},
    {"PageGridDispositivi", {"TabUDPDosimetriche", "TabPercentuali"}},
    {"PageControlEthernet",
     {"TabImpostazioniEthernet", "TabEMail", "TabContenutoMail", "TabMailPeriodica", "TabFileSystem", "TabSNTP"}},
    {"PageControlSMS", {"TabImpostazioniSMS", "TabStatoSMS", "TabInviaRiceviSMS"}},
    {"PageControlLog", {"TabValori", "TabSheet1"}},
    {"PageControlLogAzioni", {"TabLogAllarmi", "TabLogProgrammiSensore", "TabLogAzioniBloccati"}},
    {"PageControlDimmerLuce", {"TabDispositiviDimmerLuce", "TabLuce", "TabLuna"}},
    {"PageControlLuce", {"TabImpostazioniLuce", "TabProgrammiLuce"}},
    {"PageControlDimmerPompa", {"TabDispositiviDimmerPompa", "TabPompa"}},
};

// These must still be disabled while the splash is up, even after an idle moment that comes too
// early.
const char* const kDisabledAtStart[] = {
    "ActionConnetti", "ActionDisconnetti", "ActionProgramma", "ActionEsci", "ActionCarica", "ActionSalva",
    "ActionSalvaConNome", "ActionProgrammaLingue", "ActionEsportaDati", "ActionInfoSistema",
    "ActionSensorCalibration", "ActionPumpCalibration", "MenuAbout", "ActionAzioni", "ActionLuci",
    "ActionVisualizzazione", "ActionGrafico", "MenuLeggimemoriaEthernet"};
const char* const kEnabledAtStart[] = {"ActionSettingPort", "ActionSettingInternet", "ActionSettingImage",
                                       "ActionHelpOnline", "ActionAggiornaOnLine", "ActionAggiornaSistema"};
// Each of these is also in kDisabledAtStart, so the same action is seen to change from disabled to
// enabled when the splash ends.
const char* const kEnabledByFirstIdle[] = {"ActionConnetti", "ActionProgramma", "ActionEsci", "MenuAbout"};

}  // namespace

TEST_F(MainWindowTest, EveryNamedObjectIsThereWithItsType) {
  Create();
  for (const NamedType& group : kNamedObjects)
    for (const char* name : group.names) {
      const QObject* object = Find(name);
      // This has to stop the test on a missing object, since the next line uses the pointer.
      ASSERT_NE(object, nullptr) << name;
      EXPECT_TRUE(object->inherits(group.type)) << name << " is a " << object->metaObject()->className();
    }
  for (const auto& [control, sheets] : kSheets)
    for (const char* sheet : sheets) {
      // Every page control named in kSheets is also in kNamedObjects, so the loop above has
      // already made sure that it exists.
      auto* pages = Find<TPageControl>(control);
      const QWidget* page = Find<QWidget>(sheet);
      ASSERT_NE(page, nullptr) << sheet;
      // indexOf gives -1 for a widget that is not one of the control's pages, so this catches a
      // sheet that exists but sits elsewhere. The cast is needed because indexOf takes a pointer
      // to a non-const widget.
      EXPECT_GE(pages->indexOf(const_cast<QWidget*>(page)), 0) << sheet << " in " << control;
    }
  // The count equals the number of sheets listed for PageControl, so together with the loop it
  // rules out a sheet missing from the list.
  EXPECT_EQ(Find<TPageControl>("PageControl")->count(), 16);
  EXPECT_EQ(Find<QScrollArea>("ScrollBox2")->widget(), Find<QWidget>("PageControl"));
  EXPECT_TRUE(Find<QMenu>("MenuImpostazioni")->actions().contains(Find<QMenu>("MenuLingua")->menuAction()));
}

TEST_F(MainWindowTest, ActionsCarryTheirPageIdsShortcutsAndDesignedState) {
  Create();
  // The page id travels in the action's tag, which has to match the row of the page table that
  // names the action.
  for (const TPageRow& row : PageTable())
    EXPECT_EQ(qyl::forms::Tag(Find(row.action)), row.pageId) << row.action;
  // ActionLuci carries 0, the id of the temperature button, so triggering it presses that button.
  EXPECT_EQ(qyl::forms::Tag(Find("ActionLuci")), 0);
  EXPECT_EQ(Find<QAction>("ActionConnetti")->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
  EXPECT_EQ(Find<QAction>("ActionDisconnetti")->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
  EXPECT_EQ(Find<QAction>("ActionEsci")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
  EXPECT_EQ(Find<QAction>("ActionHelpOnline")->shortcut(), QKeySequence(Qt::Key_F1));
  // An action's visibility is its own property, so it can be checked although the window has not
  // been shown.
  for (const char* hidden : {"MenuAggiornaController", "ActionProgrammaLingue", "ActionWebServer", "ActionPompe",
                             "ActionLuci", "MenuLeggimemoriaEthernet"})
    EXPECT_FALSE(Find<QAction>(hidden)->isVisible()) << hidden;
  for (const TPageRow& row : PageTable()) EXPECT_FALSE(Find<QAction>(row.action)->isEnabled()) << row.action;
}

TEST_F(MainWindowTest, FirstIdleEndsTheSplashThreeSecondsAfterItFadedIn) {
  Create();
  QApplication::processEvents();  // the first idle moment comes before the time is up
  for (const char* name : kDisabledAtStart) EXPECT_FALSE(Find<QAction>(name)->isEnabled()) << name;
  for (const char* name : kEnabledAtStart) EXPECT_TRUE(Find<QAction>(name)->isEnabled()) << name;
  EXPECT_NE(FormSplash, nullptr);
  EXPECT_FALSE(window->isEnabled());

  // The three seconds count from FCreationTick, not from the first idle moment.
  const uint64_t due = window->Members().FCreationTick + 3000;
  // Moves the clock to one millisecond before the end, whatever time Create has already used: if
  // the window was created at tick 0 and the clock still stands there, it advances by 2999. The
  // values are unsigned, so the clock must not be past that point yet.
  clock.Advance(due - 1 - clock.TickMs());
  // The idle step is called directly, so the test does not depend on when the event loop would run
  // it again. One tick early it must change nothing.
  window->FirstIdle();
  EXPECT_FALSE(Find<QAction>("ActionConnetti")->isEnabled());
  clock.Advance(1);
  window->FirstIdle();
  for (const char* name : kEnabledByFirstIdle) EXPECT_TRUE(Find<QAction>(name)->isEnabled()) << name;
  // Ending the splash also clears the global pointer, which other tests use to tell whether it is
  // still up.
  EXPECT_EQ(FormSplash, nullptr);
  EXPECT_TRUE(window->isEnabled());
  // Still disabled, as there is no connection to end.
  EXPECT_FALSE(Find<QAction>("ActionDisconnetti")->isEnabled());
}

TEST_F(MainWindowTest, ALateFirstIdleEndsTheSplashAtOnce) {
  Create();
  // The clock passes the three seconds before any event is handled, so the first idle moment is
  // already late and a single round of events must end the splash.
  clock.Advance(10000);
  QApplication::processEvents();
  EXPECT_TRUE(Find<QAction>("ActionConnetti")->isEnabled());
  EXPECT_EQ(FormSplash, nullptr);
}

TEST_F(MainWindowTest, StartsOnTheBlankPageWithHiddenTabs) {
  Create();
  EXPECT_EQ(Form().PageControl->currentWidget(), Form().TabDisconnesso);
  EXPECT_EQ(Form().PageGridDispositivi->currentWidget(), Form().TabUDPDosimetriche);
  for (TPageControl* pages : {Form().PageControl, Find<TPageControl>("PageControlUP"),
                              Find<TPageControl>("PageControlSensori"), Find<TPageControl>("PageControlPompe"),
                              Find<TPageControl>("PageControlDimmerLuce"), Find<TPageControl>("PageControlDimmerPompa"),
                              Form().PageGridDispositivi})
    for (int i = 0; i < pages->count(); ++i) EXPECT_FALSE(pages->TabVisible(pages->widget(i))) << pages->objectName().toStdString();
  // The Ethernet pages are the counterexample: there the user picks the tab, so it stays visible.
  EXPECT_TRUE(Form().PageControlEthernet->TabVisible(Form().TabSNTP));
  EXPECT_EQ(window->Members().FStatusColor, qyl::forms::clRed);
  EXPECT_EQ(window->SensorPage->SensorProgramRow(), -1);
  EXPECT_EQ(window->ChartPage->AxisState(1).SensorType, 255);
  // The folders lie beside the running program, so this looks at the real disk and not at a fake.
  for (const char* folder : {"Configurations", "Firmware", "Photo gallery"})
    EXPECT_TRUE(QDir(QCoreApplication::applicationDirPath() + "/" + folder).exists()) << folder;
  EXPECT_TRUE(window->OpenDialogConf->InitialDir.endsWith("/Configurations"));
  EXPECT_EQ(window->OpenDialogConf->DefaultExt, "vzd");
  EXPECT_EQ(window->SaveDialogConf->DefaultExt, "vzd");
}

// W is the measure taken from the screen and B the base it is divided by. Up to a width of one and
// a half times the height the width counts, over 800; beyond that the height counts, over 600. The
// last two cases sit on the border: 1200 by 800 is exactly 1.5 and gives 1200 over 800, one pixel
// more gives 800 over 600.
TEST_F(MainWindowTest, ScreenScaleTakesTheHeightOnWideScreens) {
  struct Case {
    QSize screen;
    int w, b;
  };
  for (const Case& c : {Case{{1920, 1080}, 1080, 600}, Case{{1280, 1024}, 1280, 800}, Case{{1200, 800}, 1200, 800},
                        Case{{1201, 800}, 800, 600}}) {
    const TScreenScale scale = ScreenScale(c.screen);
    EXPECT_EQ(scale.W, c.w) << c.screen.width() << "x" << c.screen.height();
    EXPECT_EQ(scale.B, c.b);
  }
  // 380 * 1080 / 600 = 684.
  EXPECT_EQ(ScreenScale({1920, 1080}).Scale(380), 684);
}

TEST_F(MainWindowTest, StatusPanelsAreScaled) {
  Create();
  const TScreenScale scale = window->Scale();
  const int designed[] = {380, 120, 55, 90, 70};
  const auto& panels = Form().StatusBar->Panels();
  // The sizes must match before the loop, which indexes the designed widths by panel number.
  ASSERT_EQ(panels.size(), std::size(designed));
  // The multiplication comes first so that whole-number division loses as little as possible: with
  // 1080 over 600 a width of 55 becomes 99, whereas dividing first would leave it at 55.
  for (size_t i = 0; i < panels.size(); ++i) EXPECT_EQ(panels[i].Width, designed[i] * scale.W / scale.B);
}

TEST_F(MainWindowTest, GetPageButtonMapsPageIdsToTheirButtons) {
  Create();
  const std::map<int, const char*> buttons = {
      {0, "ButtonTemperatura"},   {1, "ButtonPh"},          {3, "ButtonRedox"},         {4, "ButtonConducibilita"},
      {5, "ButtonLivello"},       {6, "ButtonDensita"},     {7, "ButtonAllagamento"},   {1001, "ButtonImpostazioni"},
      {1002, "ButtonUP"},         {1003, "ButtonAgenda"},   {1004, "ToolButtonVisualizza"},
      {1005, "ToolButtonGrafico"}, {1006, "ButtonTastiFunzione"}, {1007, "ButtonPompe"},
      {1008, "ButtonEthernet"},   {1010, "ButtonSMS"}};
  // -1 and 2 have no button. The loops add the sensor ids 0 to 7 and the page ids 1001 to 1014,
  // among them some without a button, such as 1009 and 1011.
  std::vector<int> ids = {-1, 2};
  for (int id = 0; id <= 7; ++id) ids.push_back(id);
  for (int id = 1001; id <= 1014; ++id) ids.push_back(id);
  for (int id : ids) {
    const auto found = buttons.find(id);
    QToolButton* expected = found == buttons.end() ? nullptr : Find<QToolButton>(found->second);
    EXPECT_EQ(window->GetPageButton(id), expected) << id;
    // The same window is used for all ids, so every selection also has to release the button
    // pressed by the one before.
    window->SelectPageButton(id);
    for (QToolButton* button : window->findChildren<QToolButton*>()) {
      // Only buttons that stand for a page are checked. Names such as ToolButtonApri or
      // ToolButton3 do not start with "Button" and are passed over.
      if (button->objectName().startsWith("Button") || button == Find("ToolButtonVisualizza") ||
          button == Find("ToolButtonGrafico")) {
        // For an id without a button, expected is null and equals no button, so all of them must
        // be up.
        EXPECT_EQ(button->isDown(), button == expected) << id << " " << button->objectName().toStdString();
      }
    }
  }
}

TEST_F(MainWindowTest, ToolBarHoldsItsButtonsInOrderAndHidesThePumpButton) {
  Create();
  QStringList order;
  for (QAction* action : window->ToolBar1->actions()) {
    QWidget* widget = window->ToolBar1->widgetForAction(action);
    // A separator is noted as a bar, and an action without a widget as an empty string, so neither
    // can slip out of the order unnoticed.
    order << (action->isSeparator() ? QStringLiteral("|") : widget ? widget->objectName() : QString());
  }
  const QStringList expected = {
      "ToolButtonApri", "ToolButtonSalva", "|", "ToolButtonConnetti", "ToolButtonDisconnetti", "|",
      "ToolButtonVisualizza", "ToolButtonGrafico", "|", "ToolButton3", "ButtonImpostazioni", "ButtonUP",
      "ButtonTastiFunzione", "ButtonAgenda", "ButtonTemperatura", "ButtonLivello", "ButtonPh", "ButtonRedox",
      "ButtonConducibilita", "ButtonDensita", "ButtonAllagamento", "ButtonEthernet", "ButtonSMS", "ButtonPompe"};
  // Only the leading part is compared; anything that follows ButtonPompe in the bar does not
  // matter here.
  EXPECT_EQ(order.mid(0, expected.size()), expected);
  EXPECT_EQ(Find<QToolButton>("ButtonPh")->defaultAction(), Find<QAction>("ActionPh"));
  EXPECT_EQ(Find<QToolButton>("ButtonPh")->size(), QSize(40, 38));
  // Looks at the tool bar's action for the button and not at the button itself, because a widget
  // in a window that was never shown does not count as visible. A button that is not in the bar
  // counts as not shown.
  const auto shown = [this](const char* button) {
    for (QAction* action : window->ToolBar1->actions())
      if (window->ToolBar1->widgetForAction(action) == Find<QWidget>(button)) return action->isVisible();
    return false;
  };
  EXPECT_FALSE(shown("ButtonPompe"));
  EXPECT_TRUE(shown("ButtonPh"));
  const int logoHeight = window->ImageLogo->pixmap().height();
  // Nine tenths of the visible height, rounded down as in whole-number division.
  EXPECT_EQ(logoHeight, window->ScrollBox1->viewport()->height() * 90 / 100);
}

TEST_F(MainWindowTest, APageActionShowsItsSheetAndPressesItsButton) {
  Create();
  // Triggering a disabled action does nothing in Qt, and these are disabled until something
  // enables them.
  for (const char* name : {"ActionPh", "ActionLuci", "ActionAgenda", "ActionProgrammiXY", "ActionGrafico"})
    Find<QAction>(name)->setEnabled(true);
  Find<QAction>("ActionPh")->trigger();
  EXPECT_EQ(Form().PageControl->currentWidget(), Form().TabSensori);
  EXPECT_TRUE(Find<QToolButton>("ButtonPh")->isDown());
  Find<QAction>("ActionAgenda")->trigger();
  EXPECT_EQ(Form().PageControl->currentWidget(), Form().TabAgenda);
  EXPECT_TRUE(Find<QToolButton>("ButtonAgenda")->isDown());
  EXPECT_FALSE(Find<QToolButton>("ButtonPh")->isDown());
  Find<QAction>("ActionGrafico")->trigger();
  EXPECT_EQ(Form().PageControl->currentWidget(), Form().TabGrafico);
  EXPECT_TRUE(Find<QToolButton>("ToolButtonGrafico")->isDown());
  Find<QAction>("ActionProgrammiXY")->trigger();
  EXPECT_EQ(Form().PageControl->currentWidget(), Form().TabProgrammiXY);
  EXPECT_EQ(window->GetPageButton(1009), nullptr);
  // This page has no button of its own, so opening it must release ToolButtonGrafico, pressed by
  // the page before.
  for (QToolButton* button : window->findChildren<QToolButton*>()) EXPECT_FALSE(button->isDown());
  Find<QAction>("ActionLuci")->trigger();  // the sensor page of type 0
  EXPECT_TRUE(Find<QToolButton>("ButtonTemperatura")->isDown());
}

TEST_F(MainWindowTest, ClosingWhileDisconnectedAsksNothing) {
  Create();
  window->show();
  // close returns true only if the window accepted the close event.
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(prompt.Questions().isEmpty());
}

TEST_F(MainWindowTest, FileDialogsGoThroughThePromptService) {
  Create();
  TFileDialog& dialog = *window->OpenPictureDialog;
  dialog.Title = "Picture";
  dialog.Filter = "Pictures|*.bmp;*.jpg|All|*";
  // One answer is queued for two calls. The first Execute takes it; the second finds none, returns
  // false as for a cancelled dialog and must keep the earlier file name.
  prompt.QueueFileName("/tmp/a.jpg");
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName, "/tmp/a.jpg");
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.FileName, "/tmp/a.jpg");
  ASSERT_EQ(prompt.FileDialogs().size(), 2);
  const qyl::FileDialogRequest& request = prompt.FileDialogs().constFirst();
  EXPECT_EQ(request.kind, qyl::FileDialogRequest::Open);
  EXPECT_EQ(request.title, "Picture");
  // The filter comes as pairs of name and patterns split by bars. Each pair becomes a name with
  // its patterns in brackets, semicolons turn into spaces, and the pairs are joined by two
  // semicolons as Qt expects.
  EXPECT_EQ(request.filter, "Pictures (*.bmp *.jpg);;All (*)");
  EXPECT_TRUE(request.folder.endsWith("/Photo gallery"));
  // The file chosen before is handed to the next dialog as its starting name.
  EXPECT_EQ(prompt.FileDialogs()[1].fileName, "/tmp/a.jpg");
  // A name left without patterns at the end is dropped.
  EXPECT_EQ(qyl::forms::QtFileFilter("Text|*.txt|dangling"), "Text (*.txt)");
}

TEST_F(MainWindowTest, TheLogPageShowsWithNoButtonPressedAndItsButtonClearsTheList) {
  Create();
  // The splash has to end first: while it is up the window is disabled and its buttons with it,
  // and click on a disabled button does nothing.
  clock.Advance(3000);
  window->FirstIdle();
  Find<QAction>("ActionAzioni")->setEnabled(true);
  Find<QAction>("ActionAzioni")->trigger();
  EXPECT_EQ(Form().PageControl->currentWidget(), Form().TabAzioni);
  for (QToolButton* button : Find<QToolBar>("ToolBar1")->findChildren<QToolButton*>())
    EXPECT_FALSE(button->isDown()) << button->objectName().toStdString();
  Form().ListBoxLogAzioni->addItems({"one", "two"});
  Find<QPushButton>("ButtonCancellaLogAzioni")->click();
  EXPECT_EQ(Form().ListBoxLogAzioni->count(), 0);
}
