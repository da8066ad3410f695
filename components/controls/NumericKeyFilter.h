// The characters a numeric edit accepts while the user types.
#pragma once

#include <QChar>
#include <QKeyEvent>
#include <QLineEdit>
#include <optional>

namespace qyl::controls {

struct NumericKeyRules {
  double precision = 0;      // a decimal separator needs a fractional step (or none)
  bool minusAllowed = false;  // limits off, a negative minimum, or no limits at all
  bool separatorNeedsStep = false;  // a step of 0 takes whole numbers only
};

// The printable character a key event types; none for control characters and shortcuts.
std::optional<QChar> TypedCharacter(const QKeyEvent& event);

// The character to put into the edit for the typed one (the thousands separator becomes the
// decimal separator), or none when the character is refused. Digits always pass.
std::optional<QChar> FilterNumericCharacter(QChar typed, const QLineEdit& edit, const NumericKeyRules& rules);

}  // namespace qyl::controls
