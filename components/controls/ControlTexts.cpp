#include "controls/ControlTexts.h"

#include "texts/TextSource.h"
#include "translator/TTranslator.h"

namespace qyl::controls {

QString RangeHint(const QString& low, const QString& high) {
  // Without the text (controls used outside the program) the range reads as the English table has it.
  QString text = qyl::Text(kRangeHintText);
  if (text.isEmpty()) text = QStringLiteral("{%s \u00F7 %s}");
  return ReplaceFirstPlaceholder(ReplaceFirstPlaceholder(text, low), high);
}

}  // namespace qyl::controls
