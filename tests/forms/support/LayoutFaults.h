// What a user would see cut in a shown window: a visible control that leaves its parent's visible
// rectangle or covers another, a label, button, group title, tab or grid cell whose text is wider
// or taller than the room it has (by the font's metrics), a grid column without a title, a title
// bar too narrow for its caption; single-line fields stretched past their content; controls whose
// caption is blank. Each fault is one line naming the control.
#pragma once

#include <QStringList>

class QWidget;

namespace qyl::test {

// The faults of `window` and everything visible in it, at its present size.
QStringList LayoutFaults(const QWidget& window);

// Single-line fields (edits, combo and spin boxes) wider than their content needs: their size hint,
// an edit's longest text, a combo box's longest entry, and a small margin.
QStringList StretchedFields(const QWidget& window);

// Visible buttons without a picture and visible tabs whose caption is blank, or is the title the
// form compiler gives a tab sheet without one ("Page").
QStringList BlankCaptions(const QWidget& window);

}  // namespace qyl::test
