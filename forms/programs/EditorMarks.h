// How the XY program editor marks its controls: an edit, combo box or picker by the colour of its
// face, a check box or radio button by the colour of its caption (shown darkened or lightened
// where it would not be readable on the background). An edited control turns yellow until the
// editor is filled again.
#pragma once

#include "forms/common/TColor.h"

class QAbstractButton;
class QWidget;

namespace qyl::programs {

void PaintFace(QWidget& control, qyl::forms::TColor colour);
void PaintCaption(QAbstractButton& control, qyl::forms::TColor colour);
// The caption takes its parent's colour again.
void ResetCaption(QAbstractButton& control);
qyl::forms::TColor FaceColour(const QWidget& control);
// The colour the caption is marked with.
qyl::forms::TColor CaptionColour(const QAbstractButton& control);

}  // namespace qyl::programs
