/*
 * Judges one typed character against the edit's text as it stands before the key is applied.
 * Nothing is changed here: the answer is the character to insert or none.
 */
#include "controls/NumericKeyFilter.h"

#include "controls/NumberText.h"

namespace qyl::controls {

std::optional<QChar> TypedCharacter(const QKeyEvent& event) {
  const QString text = event.text();
  if (text.isEmpty() || !text.front().isPrint() || (event.modifiers() & Qt::ControlModifier)) return std::nullopt;
  return text.front();
}

std::optional<QChar> FilterNumericCharacter(QChar typed, const QLineEdit& edit, const NumericKeyRules& rules) {
  if (typed.isDigit()) return typed;
  const QChar decimal = DecimalSeparator();
  // Swapped before the tests below, so it meets the same conditions as a typed decimal separator.
  if (typed == ThousandsSeparator()) typed = decimal;
  const QString text = edit.text();
  const QString selected = edit.selectedText();
  // Only one of each: a second one only when the selection about to be replaced holds the first.
  auto single = [&](QChar c) { return !text.contains(c) || selected.contains(c); };
  if (typed == decimal) {
    // A precision of 0.5 formats with a separator and admits one, 2 does not; 0 admits one unless
    // separatorNeedsStep is set.
    const bool fractionalStep = (rules.precision == 0 && !rules.separatorNeedsStep) ||
                                FormatGeneral(rules.precision).contains(decimal);
    return fractionalStep && single(decimal) ? std::optional(decimal) : std::nullopt;
  }
  if (typed == QLatin1Char('-')) {
    // The character replaces the selection and lands at its start, wherever the cursor is. With
    // all of "12" selected a minus is therefore at position 0.
    const int caret = edit.hasSelectedText() ? edit.selectionStart() : edit.cursorPosition();
    return caret == 0 && rules.minusAllowed && single(typed) ? std::optional(typed) : std::nullopt;
  }
  return std::nullopt;
}

}  // namespace qyl::controls
