/*
 * Runs GetComponentString over real Qt controls in the translator's two modes. In the first, a
 * text is looked up by a key made of the object's name and the path of the text, and is replaced
 * where the library has one. In the second, the control's present texts are listed in a file
 * instead. Panel stands for controls that supply their own paths and texts through
 * TTranslatableComponent.
 */
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QWidget>

#include "translator/TTranslatableComponent.h"
#include "tests/components/translator/TranslatorFixture.h"

namespace {

// A control of the program's own that keeps two texts.
class Panel : public QWidget, public TTranslatableComponent {
 public:
  QString first = "A", second = "B";
  QList<Text> TranslatableTexts() const override {
    // The last value says whether the text takes part; setting second to "OFF" takes it out of the
    // export below.
    return {{"->Texts->First", first, true}, {"->Texts->Second", second, second != "OFF"}};
  }
  void SetTranslatedText(const QString& path, const QString& text) override {
    (path.endsWith("First") ? first : second) = text;
  }
};

TEST_F(TranslatorTest, TranslatesComponentsByNameKeys) {
  ASSERT_TRUE(Load(kLibraries + "/Three.dll"));
  translator.SetLinguaCorrente(1);
  QLabel label("Title");
  label.setObjectName("LabelTitle");
  QComboBox combo;
  combo.setObjectName("ComboKind");
  combo.addItems({"first", "second"});
  Panel panel;
  panel.setObjectName("Panel");
  QLabel unknown("Unknown");
  unknown.setObjectName("Nameless");
  // The casts give the braced list one element type, which the loop needs to deduce it. Texts
  // without a match in the library, such as the combo's first item, stay as they are.
  for (QObject* component : {static_cast<QObject*>(&label), static_cast<QObject*>(&combo),
                             static_cast<QObject*>(&panel), static_cast<QObject*>(&unknown)})
    translator.GetComponentString(component);
  EXPECT_EQ(label.text(), "Titolo");
  EXPECT_EQ(combo.itemText(0), "first");
  EXPECT_EQ(combo.itemText(1), "Secondo");
  EXPECT_EQ(panel.first, "A");
  EXPECT_EQ(panel.second, "Due");
  EXPECT_EQ(unknown.text(), "Unknown");
}

TEST_F(TranslatorTest, ExportModeListsTextsIntoTheFile) {
  QTemporaryDir folder;
  translator.ExportToStrFile = true;
  translator.StrFile = folder.filePath("export.txt");
  ASSERT_TRUE(Load(kLibraries + "/Three.dll"));
  QLabel label("Città");
  label.setObjectName("LabelTitle");
  QLabel empty;
  empty.setObjectName("LabelEmpty");
  QAction action("Open");
  action.setObjectName("ActionOpen");
  Panel panel;
  panel.setObjectName("Panel");
  panel.second = "OFF";
  for (QObject* component : {static_cast<QObject*>(&label), static_cast<QObject*>(&empty),
                             static_cast<QObject*>(&action), static_cast<QObject*>(&panel)})
    translator.GetComponentString(component);
  // The export is read back only after the library is freed.
  translator.FreeLanguageLibrary();

  QFile file(translator.StrFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The file is in code page 1252, where the accented letter is the single byte E0. The empty
  // label and the switched-off second text get no line.
  EXPECT_EQ(file.readAll(),
            "COMPONENT\tITA\r\nLingua\t&Italiano\r\nCharSet\t1\r\nCodePage\t1252\r\n"
            "LabelTitle->Caption\tCitt\xe0\r\nActionOpen->Caption\tOpen\r\nPanel->Texts->First\tA\r\n");
}

}  // namespace
