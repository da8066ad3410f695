/*
 * Splits a text into lines, joins them again and offers each line for translation under a path
 * built from its index.
 */
#include "dormant/ini/TQylString.h"

#include <QRegularExpression>

namespace {
QString ItemPath(qsizetype i) { return QStringLiteral("->Items->Strings[%1]").arg(i); }
}  // namespace

QString TQylString::Text() const { return items_.join(QStringLiteral("\r\n")).trimmed(); }

void TQylString::SetText(const QString& text) {
  // CR LF stands first in the pattern, or it would count as two breaks.
  items_ = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  // A text ending in a line break splits with an empty last piece, dropped here; an empty text
  // leaves no lines.
  if (!items_.isEmpty() && items_.last().isEmpty()) items_.removeLast();
}

QList<TTranslatableComponent::Text> TQylString::TranslatableTexts() const {
  QList<TTranslatableComponent::Text> texts;
  for (qsizetype i = 0; i < items_.size(); ++i) texts.append({ItemPath(i), items_[i], true});
  return texts;
}

void TQylString::SetTranslatedText(const QString& path, const QString& text) {
  for (qsizetype i = 0; i < items_.size(); ++i)
    if (path == ItemPath(i)) items_[i] = text;
}
