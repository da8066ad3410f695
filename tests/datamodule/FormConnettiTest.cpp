// The wait box: its label, its size and place (growing with a long text), a tool window without a
// close button, and each of its texts whole and painted by the time it is shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QScreen>

#include "datamodule/dialogs/TFormConnetti.h"

namespace {

class FormConnetti : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "datamodule_dialogs_test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
};

// A text of the program's language table ("en", "it").
QString TableText(const char* language, int id) {
  QFile table(QStringLiteral(QYL_SOURCE_DIR "/languages/%1.tsv").arg(QLatin1String(language)));
  if (!table.open(QIODevice::ReadOnly)) return {};
  const QByteArray key = QByteArray::number(id) + '\t';
  while (!table.atEnd()) {
    const QByteArray line = table.readLine();
    if (line.startsWith(key)) return QString::fromUtf8(line.mid(key.size())).trimmed();
  }
  return {};
}

class PaintCount : public QObject {
 public:
  explicit PaintCount(QWidget& widget) { widget.installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
  int count = 0;
};

TEST_F(FormConnetti, AToolWindowWithOneCentredBoldLine) {
  TFormConnetti box;
  box.setWindowTitle("System connection");
  QLabel* label = box.findChild<QLabel*>("LabelAttesa");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label, box.LabelAttesa());
  label->setText("Please wait");
  box.show();
  EXPECT_EQ(label->text(), "Please wait");
  EXPECT_EQ(box.windowTitle(), "System connection");
  EXPECT_EQ(label->alignment(), Qt::AlignCenter);
  EXPECT_TRUE(label->font().bold());
  EXPECT_EQ(label->font().pointSize(), 15);
  EXPECT_EQ(box.size(), QSize(497, 48));
  EXPECT_EQ(label->geometry().center(), box.rect().center());

  const Qt::WindowFlags flags = box.windowFlags();
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);  // Qt itself adds the system menu the buttons need
  EXPECT_FALSE(box.isModal());
  EXPECT_EQ(box.frameGeometry().center(), box.screen()->availableGeometry().center());

  // A longer text widens the box while it shows, the whole text inside it.
  label->setText("Searching for devices waiting in their boot loader...");
  QApplication::sendPostedEvents();
  EXPECT_GE(label->width(), label->sizeHint().width());
  EXPECT_TRUE(box.rect().contains(label->geometry()));
}

// The connection's two texts and the boot-loader search's, in both languages: whatever follows
// the call that shows or changes the text, the text is on the screen whole, the box never smaller
// than its design size and in the middle of the screen.
TEST_F(FormConnetti, EachTextIsWholeAndPaintedWhenTheCallReturns) {
  for (const char* const language : {"en", "it"}) {
    TFormConnetti box;
    QLabel* label = box.LabelAttesa();
    PaintCount paints(*label);
    const QString caption = TableText(language, 220);
    ASSERT_FALSE(caption.isEmpty());
    box.ShowWaiting(caption, TableText(language, 221));
    for (const int id : {221, 222, 587}) {
      SCOPED_TRACE(std::string(language) + ' ' + std::to_string(id));
      const QString text = TableText(language, id);
      ASSERT_FALSE(text.isEmpty());
      if (id != 221) box.SetWaitText(text);
      EXPECT_GT(paints.count, 0);
      paints.count = 0;
      EXPECT_EQ(box.windowTitle(), caption);
      EXPECT_EQ(label->text(), text);
      EXPECT_LE(label->fontMetrics().horizontalAdvance(text), label->contentsRect().width());
      EXPECT_GE(box.width(), 497);
      EXPECT_GE(box.height(), 48);
      EXPECT_EQ(box.frameGeometry().center(), box.screen()->availableGeometry().center());
    }
  }
}

}  // namespace
