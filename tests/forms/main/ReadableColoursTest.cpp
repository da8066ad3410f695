// Texts the program colours itself stay readable: the program dialogs' texts on their blue panel
// (the reminder dialog), and the yellow and cyan marks of edited check boxes and radio buttons.
#include <QCheckBox>
#include <QLabel>

#include "forms/common/Contrast.h"
#include "forms/common/TColor.h"
#include "forms/common/TProgramDialog.h"
#include "forms/programs/EditorMarks.h"
#include "forms/programs/TFormAgenda.h"
#include "tests/forms/main/SimWindowFixture.h"

namespace {

// The tests take a control's text colour from its palette, under the control's own foreground
// role, and require a contrast of at least kTextContrast with the Window colour behind it. The
// dialog is built anew after each language change, so it is measured once per language; the check
// box is marked twice in a row and then reset.
TEST_F(SimWindowTest, TheReminderDialogsTextsAreReadableOnItsBluePanel) {
  ASSERT_NO_FATAL_FAILURE(Connect());
  for (int language : {0, 1}) {
    Find<QAction>(language ? "MenuLingua1" : "MenuLingua0")->trigger();
    TFormAgenda dialog(*module, 1);
    const auto* panel = dialog.findChild<QWidget*>(QStringLiteral("PanelAgenda"));
    ASSERT_NE(panel, nullptr);
    const QColor blue = panel->palette().color(QPalette::Window);
    EXPECT_EQ(blue, qyl::forms::ToQColor(TProgramDialog::kPanelColor));
    int texts = 0;
    for (QWidget* control : panel->findChildren<QWidget*>()) {
      // Other child widgets, such as edits, are passed over here.
      if (!qobject_cast<QLabel*>(control) && !qobject_cast<QCheckBox*>(control)) continue;
      ++texts;
      const QColor text = control->palette().color(control->foregroundRole());
      EXPECT_GE(qyl::forms::ContrastRatio(text, blue), qyl::forms::kTextContrast)
          << control->objectName().toStdString() << " " << text.name().toStdString();
    }
    // Without this floor the loop would also pass when it met no label or check box.
    EXPECT_GE(texts, 4);
  }
}

TEST_F(MainWindowTest, AMarkedCaptionKeepsItsHueAndReadsOnItsBackground) {
  QWidget page;
  auto* box = new QCheckBox(QStringLiteral("Enabled"), &page);
  const QColor background = page.palette().color(QPalette::Window);
  for (const qyl::forms::TColor mark : {qyl::forms::clYellow, qyl::forms::clAqua}) {
    qyl::programs::PaintCaption(*box, mark);
    // The exact mark must be readable back although the shown colour may be another shade of it;
    // hence only the hue is compared below.
    EXPECT_EQ(qyl::programs::CaptionColour(*box), mark);
    const QColor shown = box->palette().color(box->foregroundRole());
    EXPECT_EQ(shown.hslHue(), qyl::forms::ToQColor(mark).hslHue());
    EXPECT_GE(qyl::forms::ContrastRatio(shown, background), qyl::forms::kTextContrast) << shown.name().toStdString();
  }
  // After two marks the caption must return to the page's own text colour, not to the first mark.
  qyl::programs::ResetCaption(*box);
  EXPECT_EQ(box->palette().color(box->foregroundRole()), page.palette().color(QPalette::WindowText));
}

}  // namespace
