// The pictures of the main unit's two keypad models on the settings page, painted at run time.
#pragma once

#include <QPixmap>

namespace qyl::forms {

enum class KeypadModel { A, B };  // A: four keys in a row; B: six keys in two rows

QPixmap KeypadPicture(KeypadModel model);

}  // namespace qyl::forms
