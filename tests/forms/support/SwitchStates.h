// The states a user puts a sheet in with its switches: each entry of a combo box, each radio
// button, each check box the other way. Fields that a switch shows, or a program's or device's kind
// chosen with one, are only seen in these states.
#pragma once

#include <functional>

#include <QString>

class QWidget;

namespace qyl::test {

// Calls `check` in each state the user reaches from the sheet's present one by one shown, enabled
// switch of `sheet`, switched as the user switches it (a click, an entry activated), the state named
// after the switch and its entry. The switches a state shows are walked in it too, up to `depth`
// switches deep. Each switch is put back as the user puts it back before the next is walked.
void ForEachSwitchState(QWidget& sheet, const std::function<void(const QString& state)>& check, int depth = 2);

}  // namespace qyl::test
