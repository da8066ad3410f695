#include "forms/programs/EditorMarks.h"

#include <QAbstractButton>
#include <initializer_list>

namespace qyl::programs {
namespace {

// System colours come from the parent's palette: the control's own may hold an earlier mark.
QPalette ParentPalette(const QWidget& control) {
  return control.parentWidget() ? control.parentWidget()->palette() : QPalette();
}

void Paint(QWidget& control, qyl::forms::TColor colour, std::initializer_list<QPalette::ColorRole> roles) {
  QPalette palette = control.palette();
  const QColor painted = qyl::forms::ToQColor(colour, ParentPalette(control));
  for (QPalette::ColorRole role : roles) palette.setColor(role, painted);
  control.setPalette(palette);
}

}  // namespace

// A line edit paints its Base, a closed combo box or a picker's frame its Button.
void PaintFace(QWidget& control, qyl::forms::TColor colour) { Paint(control, colour, {QPalette::Base, QPalette::Button}); }

void PaintCaption(QAbstractButton& control, qyl::forms::TColor colour) {
  Paint(control, colour, {QPalette::WindowText, QPalette::ButtonText});
}

void ResetCaption(QAbstractButton& control) {
  PaintCaption(control, qyl::forms::FromQColor(ParentPalette(control).color(QPalette::WindowText)));
}

qyl::forms::TColor FaceColour(const QWidget& control) {
  return qyl::forms::FromQColor(control.palette().color(QPalette::Base));
}

qyl::forms::TColor CaptionColour(const QAbstractButton& control) {
  return qyl::forms::FromQColor(control.palette().color(QPalette::WindowText));
}

}  // namespace qyl::programs
