#include "forms/programs/EditorMarks.h"

#include <QAbstractButton>
#include <initializer_list>

#include "forms/common/Contrast.h"

namespace qyl::programs {
namespace {

// The dynamic property that keeps the colour a caption is marked with.
constexpr char kCaptionMark[] = "CaptionMark";

// System colours come from the parent's palette: the control's own may hold an earlier mark.
QPalette ParentPalette(const QWidget& control) {
  return control.parentWidget() ? control.parentWidget()->palette() : QPalette();
}

void Paint(QWidget& control, const QColor& painted, std::initializer_list<QPalette::ColorRole> roles) {
  QPalette palette = control.palette();
  for (QPalette::ColorRole role : roles) palette.setColor(role, painted);
  control.setPalette(palette);
}

}  // namespace

// A line edit paints its Base, a closed combo box or a picker's frame its Button.
void PaintFace(QWidget& control, qyl::forms::TColor colour) {
  Paint(control, qyl::forms::ToQColor(colour, ParentPalette(control)), {QPalette::Base, QPalette::Button});
}

// The caption is drawn on the parent's background: its mark shows in a tone that stays readable there.
void PaintCaption(QAbstractButton& control, qyl::forms::TColor colour) {
  const QPalette parent = ParentPalette(control);
  const QColor shown = qyl::forms::Readable(qyl::forms::ToQColor(colour, parent), parent.color(QPalette::Window));
  Paint(control, shown, {QPalette::WindowText, QPalette::ButtonText});
  control.setProperty(kCaptionMark, colour);
}

void ResetCaption(QAbstractButton& control) {
  PaintCaption(control, qyl::forms::FromQColor(ParentPalette(control).color(QPalette::WindowText)));
}

qyl::forms::TColor FaceColour(const QWidget& control) {
  return qyl::forms::FromQColor(control.palette().color(QPalette::Base));
}

qyl::forms::TColor CaptionColour(const QAbstractButton& control) {
  const QVariant mark = control.property(kCaptionMark);
  return mark.isValid() ? mark.value<qyl::forms::TColor>() : qyl::forms::FromQColor(control.palette().color(QPalette::WindowText));
}

}  // namespace qyl::programs
