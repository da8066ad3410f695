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
  const QString text = Translator() ? Translator()->GetString(kRangeHintText)
                                    : QStringLiteral("{%s \u00F7 %s}");
  return ReplaceFirstPlaceholder(ReplaceFirstPlaceholder(text, low), high);
}

}  // namespace qylcontrols
