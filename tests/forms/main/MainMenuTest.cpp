// The main window as a user meets it, against the simulated controller system: every page opens
// from a visible tool button or menu item, the page buttons show the page that is shown, no item
// of a menu is blank, the main menu's access keys, Alt+F and F10, in both languages; the
// demonstration's agenda has room for the user's reminders.
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <set>

#include "forms/common/TStringGrid.h"
#include "forms/main/MenuAccessKeys.h"
#include "forms/main/PageTable.h"
#include "tests/forms/main/SimWindowFixture.h"

namespace {

using qyl::mainwindow::AccessKey;
using qyl::mainwindow::WithoutAccessKey;

// Pages this window keeps without an entry: the dosing pumps (hidden with their button) and the
// log page.
const std::set<std::string> kPagesWithoutEntry = {"ActionPompe", "ActionAzioni"};

// The sixteen page buttons.
const char* const kPageButtons[] = {
    "ButtonImpostazioni", "ButtonUP",      "ButtonTastiFunzione", "ButtonAgenda",  "ButtonTemperatura",
    "ButtonLivello",      "ButtonPh",      "ButtonRedox",         "ButtonConducibilita", "ButtonDensita",
    "ButtonPompe",        "ButtonAllagamento", "ToolButtonVisualizza", "ToolButtonGrafico", "ButtonEthernet",
    "ButtonSMS"};

class MainMenuTest : public SimWindowTest {
 protected:
  const char* ProfileName() const override { return profile_; }

  // The window again, connected to another installation.
  void Use(const char* profile) {
    SimWindowTest::TearDown();
    profile_ = profile;
    SimWindowTest::SetUp();
  }

  void ConnectShown() {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ASSERT_NO_FATAL_FAILURE(Connect());
    Activate();  // the wait box was active while connecting
  }

  // Escape closes the open menu, a second one leaves the bar.
  void CloseMenus() {
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTest::keyClick(Form().MainMenu1, Qt::Key_Escape);
    Activate();
  }

  void Activate() {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  void UseLanguage(int language) {
    Find<QAction>(QStringLiteral("MenuLingua%1").arg(language).toLatin1().constData())->trigger();
    ASSERT_EQ(module->Translator->LinguaCorrente(), language);
  }

  QWidget* CurrentPage() const { return Form().PageControl->currentWidget(); }

  // The tool button that shows the action, when the tool bar shows it.
  QToolButton* VisibleButton(QAction* action) const {
    for (QAction* place : window->ToolBar1->actions()) {
      auto* button = qobject_cast<QToolButton*>(window->ToolBar1->widgetForAction(place));
      if (button && button->defaultAction() == action && place->isVisible()) return button;
    }
    return nullptr;
  }

  // The menu of the menu bar that shows the action, when it is visible there.
  QMenu* VisibleMenu(QAction* action) const {
    for (QAction* title : Form().MainMenu1->actions())
      if (title->menu() && title->isVisible() && action->isVisible() && title->menu()->actions().contains(action))
        return title->menu();
    return nullptr;
  }

  // Opens the menu and presses the item's access key, as a user does.
  void ChooseFromMenu(QMenu& menu, QAction* item) {
    Form().MainMenu1->setActiveAction(menu.menuAction());
    ASSERT_TRUE(menu.isVisible());
    const QChar key = AccessKey(item->text());
    ASSERT_FALSE(key.isNull()) << item->objectName().toStdString();
    QTest::keyClick(&menu, key.toLower().toLatin1());
    EXPECT_FALSE(menu.isVisible());
  }

  static bool Pressed(const QToolButton* button) { return button->isDown() || button->isChecked(); }

  // Exactly the page's own button is down; none for a page without one.
  void ExpectOnlyPressed(const char* shownButton) {
    for (const char* name : kPageButtons)
      EXPECT_EQ(Pressed(Find<QToolButton>(name)), shownButton && QLatin1String(name) == QLatin1String(shownButton))
          << name << " while " << (shownButton ? shownButton : "no button") << " is shown";
  }

  const char* profile_ = "default";
};

TEST_F(MainMenuTest, EveryPageOpensFromAVisibleButtonOrMenuItem) {
  std::set<std::string> opened;
  for (const char* profile : {"default", "device-pages"}) {
    Use(profile);
    ConnectShown();
    for (const TPageRow& row : PageTable()) {
      if (kPagesWithoutEntry.count(row.action)) continue;
      QAction* action = Find<QAction>(row.action);
      if (!action->isEnabled()) continue;
      SCOPED_TRACE(std::string(profile) + " " + row.action);
      Form().PageControl->setCurrentWidget(Form().TabDisconnesso);
      if (QToolButton* button = VisibleButton(action)) {
        button->click();
      } else if (QMenu* menu = VisibleMenu(action)) {
        ChooseFromMenu(*menu, action);
      } else {
        ADD_FAILURE() << "no visible button or menu item";
        continue;
      }
      EXPECT_EQ(CurrentPage(), Find<QWidget>(row.sheet));
      if (CurrentPage() == Find<QWidget>(row.sheet)) opened.insert(row.action);
    }
  }
  for (const TPageRow& row : PageTable())
    EXPECT_EQ(opened.count(row.action), kPagesWithoutEntry.count(row.action) ? 0u : 1u) << row.action;
  // What stays without an entry.
  for (const char* hidden : {"ActionPompe", "ActionProgramma", "ActionProgrammaLingue", "ActionAzioni"})
    EXPECT_TRUE(!VisibleButton(Find<QAction>(hidden)) && !VisibleMenu(Find<QAction>(hidden))) << hidden;
  // The pages without a button, in the page table's order, in one menu.
  QStringList pageOrder;
  for (const TPageRow& row : PageTable())
    if (Find<QMenu>("MenuPagine")->actions().contains(Find<QAction>(row.action))) pageOrder << row.action;
  EXPECT_EQ(pageOrder, QStringList({"ActionProgrammiXY", "ActionSequenze", "ActionDimmerLuce", "ActionDimmerPompe"}));
  EXPECT_EQ(WithoutAccessKey(Find<QMenu>("MenuPagine")->title()), Text(1010));
}

TEST_F(MainMenuTest, OnlyTheShownPagesButtonIsDownAndNoneAfterADisconnect) {
  ConnectShown();
  Find<QToolButton>("ToolButtonVisualizza")->click();
  ExpectOnlyPressed("ToolButtonVisualizza");
  Find<QToolButton>("ToolButtonGrafico")->click();
  ExpectOnlyPressed("ToolButtonGrafico");
  for (const char* name : kPageButtons) {
    auto* button = Find<QToolButton>(name);
    if (!button->isEnabled() || !VisibleButton(button->defaultAction())) continue;
    button->click();
    ExpectOnlyPressed(name);
  }
  Find<QToolButton>("ToolButtonGrafico")->click();
  Find<QAction>("ActionProgrammiXY")->trigger();
  ExpectOnlyPressed(nullptr);
  Find<QToolButton>("ToolButtonVisualizza")->click();
  window->DisconnectSystem();
  ExpectOnlyPressed(nullptr);
}

// The demonstration shows its reminders and takes the user's own: Insert opens the reminder dialog,
// not the message that the agenda is full.
TEST_F(MainMenuTest, TheDemonstrationsAgendaTakesANewReminder) {
  ASSERT_NO_FATAL_FAILURE(Connect());
  Find<QAction>("ActionAgenda")->trigger();
  EXPECT_EQ(Find<QTreeWidget>("ListViewAgenda")->topLevelItemCount(), 2);
  Find<QAction>("ActionAgendaInsert")->trigger();
  EXPECT_TRUE(prompt.Messages().isEmpty()) << LastMessage().toStdString();
  EXPECT_EQ(prompt.Dialogs(), QStringList{QStringLiteral("FormAgenda")});
}

TEST_F(MainMenuTest, NoVisibleMenuItemIsBlankInEitherLanguage) {
  ConnectShown();
  for (int language : {0, 1}) {
    UseLanguage(language);
    QList<QWidget*> holders;
    for (QMenu* menu : window->findChildren<QMenu*>()) holders << menu;
    for (QWidget* widget : window->findChildren<QWidget*>())
      if (widget->contextMenuPolicy() == Qt::ActionsContextMenu) holders << widget;
    int items = 0;
    for (QWidget* holder : holders)
      for (QAction* item : holder->actions()) {
        if (item->isSeparator() || !item->isVisible()) continue;
        ++items;
        EXPECT_FALSE(WithoutAccessKey(item->text()).trimmed().isEmpty())
            << item->objectName().toStdString() << " in " << holder->objectName().toStdString() << ", language "
            << language;
      }
    EXPECT_GT(items, 40);

    // The outputs popup as Enter opens it on the manual column of a power unit.
    Find<QAction>("ActionPotenza")->trigger();
    auto& units = *Find<QTreeWidget>("TreeViewUP");
    ASSERT_GT(units.topLevelItemCount(), 0);
    units.setCurrentItem(units.topLevelItem(0));
    auto& grid = *Find<TStringGrid>("StringGridUscite");
    grid.SelectCell(1, 1);
    QTest::keyClick(&grid, Qt::Key_Return);
    auto& popup = *Find<QMenu>("PopupMenuUscite");
    ASSERT_TRUE(popup.isVisible());
    QStringList shown;
    for (QAction* item : popup.actions())
      if (item->isVisible()) shown << WithoutAccessKey(item->text());
    EXPECT_EQ(shown, QStringList({Text(119), Text(120), Text(244)}));
    popup.hide();
  }
}

TEST_F(MainMenuTest, MainMenuAccessKeysAreUniqueInEachMenuAndOpenTheMenus) {
  ConnectShown();
  for (int language : {0, 1}) {
    UseLanguage(language);
    QList<QWidget*> menus = {Form().MainMenu1};
    for (qsizetype next = 0; next < menus.size(); ++next) {
      std::set<QChar> keys;
      for (QAction* item : menus[next]->actions()) {
        if (item->isSeparator() || !item->isVisible()) continue;
        const QChar key = AccessKey(item->text());
        EXPECT_FALSE(key.isNull()) << item->text().toStdString();
        EXPECT_TRUE(keys.insert(key).second) << "key " << QString(key).toStdString() << " twice in "
                                             << menus[next]->objectName().toStdString() << ", language " << language;
        if (item->menu()) menus << item->menu();
      }
    }
    EXPECT_EQ(menus.size(), 6) << "the bar, its four menus and the language menu";
    EXPECT_EQ(WithoutAccessKey(Form().MenuFile->title()), Text(6)) << "the words stay";

    QApplication::processEvents();  // the bar takes the new titles' keys as it lays them out
    QTest::keyClick(window.get(), Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(Form().MenuFile->isVisible()) << "Alt+F, language " << language;
    CloseMenus();
    QTest::keyClick(window.get(), Qt::Key_F10);
    EXPECT_TRUE(Form().MenuFile->isVisible()) << "F10, language " << language;
    CloseMenus();
  }
}

}  // namespace
