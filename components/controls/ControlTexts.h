// The texts the entry controls show, taken from the program's translator.
#pragma once

#include <QString>

namespace qyl::controls {

inline constexpr int kRangeHintText = 1200;  // "{%s ÷ %s}": lowest and highest value

// The hint of a value range: the two "%s" of the range text in turn replaced by low and high.
QString RangeHint(const QString& low, const QString& high);

}  // namespace qyl::controls
