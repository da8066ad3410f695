// The wait box: its label, its size and place (growing with a long text), and a tool window without
// a close button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScreen>

#include "datamodule/dialogs/TFormConnetti.h"

namespace {

TEST(FormConnetti, AToolWindowWithOneCentredBoldLine) {
  static int argc = 1;
  static char name[] = "datamodule_dialogs_test";
  static char* argv[] = {name, nullptr};
  QApplication app(argc, argv);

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

}  // namespace
