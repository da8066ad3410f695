// The texts the entry controls show, taken from the program's translator.
#pragma once

#include <QString>

class TTranslator;

namespace qylcontrols {

inline constexpr int kRangeHintText = 1200;  // "{%s ÷ %s}": lowest and highest value

// The translator the controls take their texts from; the data module sets it once.
void SetTranslator(const TTranslator* translator);
// The hint of a value range: the two "%s" of the range text in turn replaced by low and high.
QString RangeHint(const QString& low, const QString& high);

}  // namespace qylcontrols
