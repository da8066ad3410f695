#include "ControlTexts.h"

#include <QPointer>

#include "TTranslator.h"

namespace qylcontrols {
namespace {

QPointer<const TTranslator>& Translator() {
  static QPointer<const TTranslator> translator;
  return translator;
}

}  // namespace

void SetTranslator(const TTranslator* translator) { Translator() = translator; }

QString RangeHint(const QString& low, const QString& high) {
  // Without a translator (controls used outside the program) the range reads as the English table has it.
  QString text = Translator() ? Translator()->GetString(kRangeHintText)
                              : QStringLiteral("{%s \u00F7 %s}");
  for (const QString& value : {low, high})
    if (const qsizetype at = text.indexOf(QStringLiteral("%s")); at >= 0) text.replace(at, 2, value);
  return text;
}

}  // namespace qylcontrols
