// Texts of a form's objects as rows of (object name, caption text, hint text): the caption goes
// to the object's caption (an action's or a button's text, a menu's title, a label's text, a group
// box's title, a tab sheet's tab), the hint to its tool tip and status tip as "caption|hint", or
// alone.
#pragma once

#include <QString>
#include <functional>
#include <span>

class QObject;

namespace qyl::forms {

inline constexpr int kNoText = -1;

struct TLanguageRow {
  const char* name;
  int caption = kNoText;
  int hint = kNoText;
  bool hintAlone = false;  // Hint = the hint text without the caption part
};

using TextById = std::function<QString(int)>;

// Applies the rows in order to the objects under root with those names; a name that is missing
// is skipped.
void ApplyLanguageRows(QObject& root, std::span<const TLanguageRow> rows, const TextById& text);

// The caption of an action, menu, button, label, group box or tab sheet; other objects have none.
QString Caption(const QObject* object);
void SetCaption(QObject* object, const QString& caption);

}  // namespace qyl::forms
