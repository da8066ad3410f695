// A component that keeps a list of strings, to hold a text in a form or data module. Its lines
// take part in translation as "->Items->Strings[i]".
#pragma once

#include <QObject>
#include <QStringList>

#include "translator/TTranslatableComponent.h"

class TQylString : public QObject, public TTranslatableComponent {
  Q_OBJECT

 public:
  explicit TQylString(QObject* owner = nullptr) : QObject(owner) {}

  const QStringList& Items() const { return items_; }
  void SetItems(const QStringList& items) { items_ = items; }
  // The lines joined by CR LF, without blanks and line breaks at either end.
  QString Text() const;
  void SetText(const QString& text);  // the lines of the text

  QList<TTranslatableComponent::Text> TranslatableTexts() const override;
  void SetTranslatedText(const QString& path, const QString& text) override;

 private:
  QStringList items_;
};
