#include "tests/forms/support/SwitchStates.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QRadioButton>
#include <QSet>

namespace qyl::test {
namespace {

using Check = std::function<void(const QString& state)>;
using Switches = QList<QPointer<QWidget>>;

bool Reachable(const QWidget* widget) { return widget && widget->isVisible() && widget->isEnabled(); }

// The switches the user reaches on the sheet as it stands: a combo box with a choice to make, a
// check box, a radio button.
Switches ShownSwitches(QWidget& sheet) {
  Switches found;
  for (QWidget* widget : sheet.findChildren<QWidget*>()) {
    const auto* combo = qobject_cast<QComboBox*>(widget);
    if (Reachable(widget) && ((combo && combo->count() > 1) || qobject_cast<QCheckBox*>(widget) ||
                              qobject_cast<QRadioButton*>(widget)))
      found.append(widget);
  }
  return found;
}

void Walk(QWidget& sheet, const Switches& switches, const Check& check, int depth);

// Checks the state a switch has just put the sheet in, then walks the switches it shows that the
// sheet did not show before.
void Reached(QWidget& sheet, const QSet<QWidget*>& before, const QString& state, const Check& check, int depth) {
  check(state);
  if (depth <= 1) return;
  Switches shown;
  for (const QPointer<QWidget>& widget : ShownSwitches(sheet))
    if (!before.contains(widget)) shown.append(widget);
  Walk(sheet, shown, [&](const QString& inner) { check(state + QLatin1Char('/') + inner); }, depth - 1);
}

void Choose(QComboBox& combo, int entry) {
  combo.setCurrentIndex(entry);
  emit combo.activated(entry);
}

void WalkCombo(QWidget& sheet, QPointer<QComboBox> combo, const QSet<QWidget*>& before, const Check& check, int depth) {
  const int start = combo->currentIndex();
  // Choosing an entry may fill the box anew, so its entries are counted at each step.
  for (int entry = 0; combo && Reachable(combo) && entry < combo->count(); ++entry) {
    if (entry == start) continue;
    Choose(*combo, entry);
    Reached(sheet, before, combo->objectName() + QLatin1Char('=') + combo->itemText(entry), check, depth);
  }
  if (combo && Reachable(combo) && start >= 0 && start < combo->count()) Choose(*combo, start);
}

void WalkCheckBox(QWidget& sheet, QPointer<QCheckBox> box, const QSet<QWidget*>& before, const Check& check, int depth) {
  const bool start = box->isChecked();
  box->click();
  Reached(sheet, before, box->objectName() + (box->isChecked() ? QStringLiteral("=on") : QStringLiteral("=off")), check,
          depth);
  if (Reachable(box) && box->isChecked() != start) box->click();
}

// The radio button of `radio`'s group that is checked: its button group's, else its parent's.
QRadioButton* CheckedPartner(const QRadioButton& radio) {
  if (const QButtonGroup* group = radio.group()) return qobject_cast<QRadioButton*>(group->checkedButton());
  for (QRadioButton* partner : radio.parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
    if (partner->isChecked()) return partner;
  return nullptr;
}

void WalkRadio(QWidget& sheet, QPointer<QRadioButton> radio, const QSet<QWidget*>& before, const Check& check, int depth) {
  if (radio->isChecked()) return;
  const QPointer<QRadioButton> start = CheckedPartner(*radio);
  radio->click();
  Reached(sheet, before, radio->objectName(), check, depth);
  if (Reachable(start) && !start->isChecked()) start->click();
}

void Walk(QWidget& sheet, const Switches& switches, const Check& check, int depth) {
  for (const QPointer<QWidget>& widget : switches) {
    // An earlier switch may have hidden, disabled or removed this one.
    if (!Reachable(widget)) continue;
    QSet<QWidget*> before;
    for (const QPointer<QWidget>& shown : ShownSwitches(sheet)) before.insert(shown);
    if (auto* combo = qobject_cast<QComboBox*>(widget)) WalkCombo(sheet, combo, before, check, depth);
    else if (auto* box = qobject_cast<QCheckBox*>(widget)) WalkCheckBox(sheet, box, before, check, depth);
    else if (auto* radio = qobject_cast<QRadioButton*>(widget)) WalkRadio(sheet, radio, before, check, depth);
  }
}

}  // namespace

void ForEachSwitchState(QWidget& sheet, const std::function<void(const QString& state)>& check, int depth) {
  Walk(sheet, ShownSwitches(sheet), check, depth);
}

}  // namespace qyl::test
