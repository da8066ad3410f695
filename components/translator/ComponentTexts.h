// The translatable texts of one component, keyed by property path, as GetComponentString reads
// and sets them.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

struct ComponentText {
  QString path;   // e.g. "->Caption", "->Items->Strings[2]"
  QString text;   // the current text
  bool exported;  // listed in export mode
  std::function<void(const QString&)> set;
};

// The texts a TTranslatableComponent offers, which stand in place of those of its Qt base class;
// otherwise those of a standard widget class (first match of label, combo box, check box, group
// box, button, tab page, action, menu, file dialog, window).
QList<ComponentText> ComponentTexts(QObject* component);
