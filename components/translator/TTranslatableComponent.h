// What a control class of the program's own offers the translator: the texts it keeps, each under
// a property path (e.g. "->ChildLabel->Caption"), read in export mode and set in translate mode.
// Classes that are not standard Qt widgets implement it to take part in GetComponentString; the
// texts it lists are all the translator takes from such a class (none of its Qt base class's).
#pragma once

#include <QList>
#include <QString>

class TTranslatableComponent {
 public:
  struct Text {
    QString path;
    QString text;
    bool exported;  // whether export mode lists this text
  };
  virtual QList<Text> TranslatableTexts() const = 0;
  virtual void SetTranslatedText(const QString& path, const QString& text) = 0;

 protected:
  ~TTranslatableComponent() = default;
};
