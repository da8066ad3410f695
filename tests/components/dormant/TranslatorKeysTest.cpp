// The texts the translator finds on the older controls: exactly their own keys, none of their
// Qt base classes', and the status texts only once changed.
#include "dormant/controls/TQylComboBox.h"
#include "dormant/controls/TQylLabel.h"
#include "dormant/controls/TQylLabeledEdit.h"
#include "dormant/controls/TValueEditEx.h"
#include "tests/components/dormant/WidgetFixture.h"
#include "translator/ComponentTexts.h"
#include "dormant/grid/TQylGrid.h"

namespace {

using TranslatorKeys = DormantWidgetTest;

// Path and text of each text, with "(listed)" for those export mode lists.
QStringList Keys(QObject& component) {
  // One line per text, in the order the translator finds them, so the tests fix the order as well
  // as the content.
  QStringList keys;
  for (const ComponentText& text : ComponentTexts(&component))
    keys << text.path + "=" + text.text + (text.exported ? " (listed)" : "");
  return keys;
}

void Translate(QObject& component, const QString& path, const QString& text) {
  // A path that matches nothing changes nothing; the mistake then shows in the check that follows
  // the call.
  for (const ComponentText& t : ComponentTexts(&component))
    if (t.path == path) t.set(text);
}

TEST_F(TranslatorKeys, EachClassOffersItsOwnKeysOnly) {
  TQylLabel label(&window);
  // The style comes first, because the caption label belongs to the labeled style.
  label.SetLabelStyle(TQylLabel::lsLabeledFlag);
  label.ChildLabel()->SetCaption("Flow");
  // The two status texts are found with their defaults but are not listed; changing one, as with
  // "Open" below, makes it listed.
  EXPECT_EQ(Keys(label), (QStringList{"->ChildLabel->Caption=Flow (listed)", "->OnText=ON", "->OffText=OFF"}));
  label.SetOnText("Open");
  EXPECT_EQ(Keys(label)[1], "->OnText=Open (listed)");
  Translate(label, "->OffText", "Chiuso");
  EXPECT_EQ(label.OffText(), "Chiuso");
  // The label is showing its off state, so the new OffText appears in it at once.
  EXPECT_EQ(label.text(), "Chiuso");
  label.SetLabelStyle(TQylLabel::lsFlag);  // no caption label
  // The ChildLabel key has gone with the caption label; the two status texts remain.
  EXPECT_EQ(Keys(label).size(), 2);

  TQylComboBox combo(&window);
  combo.addItems({"low", "high"});
  combo.ComboLabel()->SetCaption("Level");
  EXPECT_EQ(Keys(combo), (QStringList{"->Items->Strings[0]=low (listed)", "->Items->Strings[1]=high (listed)",
                                      "->ComboLabel->Caption=Level (listed)"}));
  Translate(combo, "->Items->Strings[1]", "alto");
  Translate(combo, "->ComboLabel->Caption", "Livello");
  EXPECT_EQ(combo.itemText(1), "alto");
  EXPECT_EQ(combo.ComboLabel()->text(), "Livello");

  TValueEditEx edit(&window);
  edit.EditLabel()->SetCaption("");
  // An empty caption still has its key and can be translated, but it is not listed.
  EXPECT_EQ(Keys(edit), QStringList{"->EditLabel->Caption="});
  Translate(edit, "->EditLabel->Caption", "Soglia");
  EXPECT_EQ(edit.EditLabel()->text(), "Soglia");

  TQylLabeledEdit labeled(&window);
  labeled.setObjectName("Gain");
  // No caption was set here: the label took the object name, and that counts as a text to list.
  EXPECT_EQ(Keys(labeled), QStringList{"->EditLabel->Caption=Gain (listed)"});
  Translate(labeled, "->EditLabel->Caption", "Guadagno");
  EXPECT_EQ(labeled.EditLabel()->text(), "Guadagno");

  TQylGrid grid(&window);
  const QStringList gridKeys = Keys(grid);
  ASSERT_EQ(gridKeys.size(), 7);
  // The text itself is a name=value pair, so only the first "=" here ends the path. A translation
  // has to repeat the "Caption=" part, as the one below does.
  EXPECT_EQ(gridKeys[0], "->MsgStrings->Strings[0]=Caption=Modifica valori mappa (listed)");
  EXPECT_EQ(gridKeys[6], "->MsgStrings->Strings[6]=Mode3=&Percentuale (listed)");
  Translate(grid, "->MsgStrings->Strings[0]", "Caption=Map values");
  EXPECT_EQ(grid.MsgStrings()[0], "Caption=Map values");
}

}  // namespace
