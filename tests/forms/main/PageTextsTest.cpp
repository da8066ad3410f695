// The rows of the pages' texts: every kind of row on a small form of its own, applied twice, and
// the window's table against the language library: every text it names exists in English and
// Italian. The window itself ends its language on the blank page (LanguageTest).
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <set>

#include "forms/main/PageTexts.h"
#include "bus/QylBusWire.h"
#include "tests/forms/main/SimWindowFixture.h"

namespace {

using R = qyl::forms::TPageTextRow;

// Each CopyItems or CopyHeader row stands after the row that fills its source, so the source holds
// its new texts by then. "Missing" names no object of SampleForm, so applying the rows has to pass
// over it, and "Empty" asks for id 99, for which kTexts has no text.
const R kSampleRows[] = {
    {R::Caption, "Label", {1}},
    {R::CaptionHint, "Action", {2, 3}},
    {R::CaptionHint, "Button", {2, 3}},
    {R::Hint, "Label", {4}},
    {R::Items, "Combo", {5, 6}},
    {R::CopyItems, "ComboCopy", {}, "Combo"},
    {R::Header, "Grid", {1, 7, 2, 8}},
    {R::CopyHeader, "GridCopy", {1, 2}, "Grid"},
    {R::Header, "ListView", {0, 9}},
    {R::NumberedTabs, "NoTabs", {10}},
    {R::NumberedTabs, "ThreeTabs", {10}, "  "},
    {R::Tabs, "TabBar", {11, 12}, nullptr, true},
    {R::Composed, "Group", {13, 2}},
    {R::EditLabel, "Edit", {14}},
    {R::ChartTitle, "Chart", {15}},
    {R::UnitPairs, "Units", {16, 17, 18}},
    {R::Items, "Missing", {5}},
    {R::Caption, "Empty", {99}},
};

// Holds one object for each name in kSampleRows except "Missing". Everything is a child of root
// and is destroyed with it.
class SampleForm {
 public:
  SampleForm() {
    // Returns the object with its own type, so a call such as addItem can follow directly.
    const auto named = [this](auto* object, const char* name) {
      object->setObjectName(QString::fromLatin1(name));
      return object;
    };
    named(new QLabel(&root), "Label");
    named(new QAction(&root), "Action");
    named(new QPushButton(&root), "Button");
    // The "designed" entries here and below must be gone after the rows are applied, which shows
    // that texts are replaced and not appended.
    named(new QComboBox(&root), "Combo")->addItem("designed");
    named(new QComboBox(&root), "ComboCopy");
    // A new QTableWidget has no items in its cells, so the header texts read back from row 0 exist
    // only if applying the rows creates them.
    named(new QTableWidget(4, 3, &root), "Grid");
    named(new QTableWidget(4, 3, &root), "GridCopy");
    named(new QTreeWidget(&root), "ListView")->setColumnCount(2);
    named(new QTabBar(&root), "NoTabs");
    // NumberedTabs renames the tabs that are there: these three stay three, and the empty bar
    // above stays empty.
    QTabBar* three = named(new QTabBar(&root), "ThreeTabs");
    for (int i = 0; i < 3; ++i) three->addTab("designed");
    // Starts with one tab although its row lists two texts, so the second tab has to be added.
    named(new QTabBar(&root), "TabBar")->addTab("designed");
    named(new QGroupBox(&root), "Group");
    QLineEdit* edit = named(new QLineEdit(&root), "Edit");
    // The row names "Edit", but its text lands on this label, which is tied to the edit by being
    // its buddy.
    named(new QLabel(&root), "EditCaption")->setBuddy(edit);
    named(new QChartView(&root), "Chart");
    named(new QComboBox(&root), "Units");
    named(new QLabel("designed", &root), "Empty");
  }
  template <typename T>
  T& Get(const char* name) {
    // The name and T must both match an object under root, otherwise findChild returns null and
    // this dereferences it.
    return *root.findChild<T*>(QString::fromLatin1(name));
  }
  QStringList Items(const char* name) {
    QStringList items;
    for (int i = 0; i < Get<QComboBox>(name).count(); ++i) items.append(Get<QComboBox>(name).itemText(i));
    return items;
  }
  QWidget root;
};

// The first function turns an id into "t" and the number, the second also takes an argument, as
// Composed rows need.
const qyl::forms::TTextLookup kTexts{
    [](int id) { return id == 99 ? QString() : QStringLiteral("t%1").arg(id); },
    [](int id, const QString& arg) { return QStringLiteral("t%1 with %2").arg(id).arg(arg); }};

// The texts a row takes from the library.
std::vector<int> TextIds(const R& row) {
  const std::vector<int> ids(row.ids);
  switch (row.kind) {
    // Header ids come in pairs of column and text, so only the odd positions are texts: {1, 7, 2,
    // 8} yields 7 and 8.
    case R::Header: {
      std::vector<int> texts;
      for (size_t i = 1; i < ids.size(); i += 2) texts.push_back(ids[i]);
      return texts;
    }
    // The first id is the text and the second a number put into it: {13, 2} becomes "t13 with 2".
    case R::Composed: return {ids.at(0)};
    // These rows take their texts from another widget, and CopyHeader's ids are column numbers, so
    // neither contributes an id to look up.
    case R::CopyHeader:
    case R::CopyItems: return {};
    default: return ids;
  }
}

}  // namespace

// Needs no Create(): the fixture's suite setup supplies the QApplication that widgets require, and
// the window stays null.
TEST_F(MainWindowTest, EveryKindOfTextRowAndTwiceDuplicatesNothing) {
  SampleForm form;
  // The second pass meets widgets already filled by the first, so a row that appended would show
  // up as doubled items or tabs.
  for (int pass = 0; pass < 2; ++pass) {
    qyl::forms::ApplyPageTextRows(form.root, kSampleRows, kTexts);
    EXPECT_EQ(form.Get<QLabel>("Label").text(), "t1");
    EXPECT_EQ(form.Get<QLabel>("Label").toolTip(), "t4") << "a hint alone has no caption part";
    EXPECT_EQ(form.Get<QAction>("Action").text(), "t2");
    EXPECT_EQ(form.Get<QAction>("Action").toolTip(), "t2");
    EXPECT_EQ(form.Get<QAction>("Action").statusTip(), "t3");
    EXPECT_EQ(form.Get<QPushButton>("Button").toolTip(), "t2");
    EXPECT_EQ(form.Get<QPushButton>("Button").statusTip(), "t3");
    EXPECT_EQ(form.Items("Combo"), (QStringList{"t5", "t6"}));
    EXPECT_EQ(form.Items("ComboCopy"), (QStringList{"t5", "t6"}));
    EXPECT_EQ(form.Get<QTableWidget>("Grid").item(0, 1)->text(), "t7");
    EXPECT_EQ(form.Get<QTableWidget>("Grid").item(0, 2)->text(), "t8");
    EXPECT_EQ(form.Get<QTableWidget>("GridCopy").item(0, 1)->text(), "t8") << "column 1 copies column 2";
    EXPECT_EQ(form.Get<QTreeWidget>("ListView").headerItem()->text(0), "t9");
    EXPECT_EQ(form.Get<QTabBar>("NoTabs").count(), 0);
    ASSERT_EQ(form.Get<QTabBar>("ThreeTabs").count(), 3);
    // The row's prefix of two spaces comes first, then the text and the tab's number counted from
    // 1, so index 2 shows 3.
    EXPECT_EQ(form.Get<QTabBar>("ThreeTabs").tabText(2), "  t10 3");
    ASSERT_EQ(form.Get<QTabBar>("TabBar").count(), 2);
    EXPECT_EQ(form.Get<QTabBar>("TabBar").tabText(1), "t12");
    EXPECT_EQ(form.Get<QTabBar>("TabBar").currentIndex(), 0);
    EXPECT_EQ(form.Get<QGroupBox>("Group").title(), "t13 with 2");
    EXPECT_EQ(form.Get<QLabel>("EditCaption").text(), "t14");
    EXPECT_EQ(form.Get<QChartView>("Chart").chart()->title(), "t15");
    // The first id makes a pair by itself, "t16" followed by 1 and by 2; the next two ids, 17 and
    // 18, make the second pair.
    EXPECT_EQ(form.Items("Units"), (QStringList{"t161 / t162", "t17 / t18"}));
    EXPECT_TRUE(form.Get<QLabel>("Empty").text().isEmpty()) << "a missing text empties the caption";
  }
}

TEST_F(MainWindowTest, EveryTextOfThePageRowsExistsInEnglishAndItalian) {
  Create();
  std::set<int> ids;
  for (const R& row : qyl::forms::PageTextRows())
    for (int id : TextIds(row)) ids.insert(id);
  // Without a lower bound, an empty table would let the loops below pass with nothing checked.
  ASSERT_GT(ids.size(), 250u);
  for (int language : {0, 1}) {
    module->Translator->SetLinguaCorrente(language);
    for (int id : ids) EXPECT_FALSE(Text(id).isEmpty()) << "text " << id << " of language " << language;
  }
}

TEST_F(SimWindowTest, ApplyingTheLanguageWhileConnectedWritesNothing) {
  Find<QAction>("ActionConnetti")->trigger();
  ASSERT_TRUE(module->IsConnected());
  // Connecting sends requests of its own, so the log is emptied here to hold just what the
  // language change causes.
  engine->ClearRequestLog();
  Find<QAction>("MenuLingua1")->trigger();
  // Reads may still appear in the log; the two write commands may not.
  for (const qyl::sim::SimRequest& request : engine->RequestLog())
    EXPECT_TRUE(request.command != qyl::wire::kCmdWriteData && request.command != qyl::wire::kCmdWriteBlock);
}
