// The language menu and the window's share of applying a language.
#include <QActionGroup>
#include <QMenu>
#include <QToolButton>

#include "tests/forms/main/MainWindowFixture.h"
#include "forms/common/TFileDialog.h"
#include "forms/main/MenuAccessKeys.h"
#include "forms/main/TStatusBar.h"

namespace {

using qyl::mainwindow::WithoutAccessKey;

// Checks that the stored language number decides the checked menu item and the loaded texts, and
// that choosing an item changes translator, settings and window together. Tests write the number
// through this function in the callback given to Create, then compare captions with Text, which
// looks them up by number.
void StoreLanguage(TQylRegistryData& settings, int language) {
  settings.SetIntData(QStringLiteral("Language"), language);
}

}  // namespace

TEST_F(MainWindowTest, TheStoredLanguageChecksItsItemOrNone) {
  struct Case {
    int stored;
    int checked;  // -1: no item
  };
  // Only 0 and 1 have an item. A negative number or one past the last language leaves the menu
  // without a check mark and the window without loaded texts.
  for (const Case& c : {Case{-1, -1}, Case{0, 0}, Case{1, 1}, Case{2, -1}, Case{99, -1}}) {
    Create([&](TQylRegistryData& settings) { StoreLanguage(settings, c.stored); });
    const QList<QAction*> items = Find<QMenu>("MenuLingua")->actions();
    // Fatal on a mismatch, because the loop below relies on one item per language, in order.
    ASSERT_EQ(items.size(), module->Translator->MaxLanguages());
    for (int n = 0; n < items.size(); ++n) {
      EXPECT_EQ(items[n]->objectName(), QStringLiteral("MenuLingua%1").arg(n));
      EXPECT_EQ(items[n]->property("Tag").toInt(), n);
      // With -1 expected, no index matches, so every item must be unchecked.
      EXPECT_EQ(items[n]->isChecked(), n == c.checked) << c.stored << " item " << n;
    }
    EXPECT_EQ(window->Members().FTextConnected.isEmpty(), c.checked < 0) << c.stored;
    if (c.checked < 0) {
      EXPECT_EQ(Find<QAction>("ActionConnetti")->text(), "Connetti") << "the designed caption stays";
    }
  }
}

TEST_F(MainWindowTest, ALanguageItemAppliesItsTexts) {
  Create([](TQylRegistryData& settings) { StoreLanguage(settings, 0); });
  // Menu captions may carry an access key, which is taken out before comparing.
  EXPECT_EQ(WithoutAccessKey(Find<QMenu>("MenuLingua")->actions().at(1)->text()), "Italiano");
  Find<QMenu>("MenuLingua")->actions().at(1)->trigger();
  EXPECT_EQ(module->Translator->LinguaCorrente(), 1);
  EXPECT_EQ(module->QylRegistryData->GetIntData("Language"), 1);
  EXPECT_TRUE(Find<QMenu>("MenuLingua")->actions().at(1)->isChecked());
  EXPECT_FALSE(Find<QMenu>("MenuLingua")->actions().at(0)->isChecked());

  auto* connect = Find<QAction>("ActionConnetti");
  // Text is read after the switch, so the expected words are in the new language.
  EXPECT_EQ(connect->text(), Text(24));
  EXPECT_EQ(connect->toolTip(), Text(24));
  EXPECT_EQ(connect->statusTip(), Text(25));
  EXPECT_EQ(WithoutAccessKey(Find<QMenu>("MenuFile")->title()), Text(6));
  EXPECT_EQ(Find<QMenu>("MenuLingua")->menuAction()->statusTip(), Text(31));
  EXPECT_EQ(Find<QAction>("MenuAggiornaController")->toolTip(), Text(18)) << "a hint without a caption part";
  EXPECT_EQ(Find<QAction>("ActionDimmerPompe")->statusTip(), Text(899));
  EXPECT_EQ(window->Members().FTextSequenceName, Text(787));
  EXPECT_EQ(window->Members().FTextWaveTab, Text(39));
  EXPECT_EQ(window->OpenDialogConf->Title, Text(306));
  EXPECT_EQ(window->SaveDialogConf->Filter, Text(307) + "|*.vzd");
  // A filter alternates descriptions and patterns, here two pairs.
  EXPECT_EQ(window->SaveDialogDati->Filter, Text(394) + "|*.txt|" + Text(619) + "|*.bmp");
  EXPECT_EQ(window->OpenPictureDialog->Filter, Text(619) + "|*.bmp;*.jpg;*.jpeg");
  EXPECT_EQ(window->windowTitle(), "Pellumar Quorin");
  EXPECT_EQ(Form().StatusBar->Panels()[1].Text, Text(43));
}

TEST_F(MainWindowTest, ApplyingALanguageEndsOnTheBlankPage) {
  Create([](TQylRegistryData& settings) { StoreLanguage(settings, 1); });
  // The window is not connected here, and a disabled action would ignore the trigger.
  Find<QAction>("ActionGrafico")->setEnabled(true);
  Find<QAction>("ActionGrafico")->trigger();
  ASSERT_TRUE(Find<QAction>("ActionGrafico")->isChecked());
  window->ApplyLanguage();
  // The second call starts from texts already applied. A hint extended rather than rebuilt would
  // show its text twice.
  window->ApplyLanguage();
  EXPECT_EQ(Form().PageControl->currentWidget(), Form().TabDisconnesso);
  EXPECT_FALSE(Find<QAction>("ActionGrafico")->isChecked());
  EXPECT_FALSE(Find<QToolButton>("ToolButtonGrafico")->isDown());
  EXPECT_EQ(Find<QAction>("ActionSalva")->toolTip(), Text(13)) << "the hint is built once, not twice";
}

TEST_F(MainWindowTest, AnItemOutsideTheLibraryIsIgnored) {
  Create([](TQylRegistryData& settings) { StoreLanguage(settings, 0); });
  QAction stray;
  // The handler goes by the Tag property, and 5 lies beyond the last language. It is called
  // directly because no menu item has such a number.
  stray.setProperty("Tag", 5);
  window->LanguageItemClick(&stray);
  // Both the language in use and the stored one must stay at 0.
  EXPECT_EQ(module->Translator->LinguaCorrente(), 0);
  EXPECT_EQ(module->QylRegistryData->GetIntData("Language"), 0);
}
