#include "controls/TIpAddressEdit.h"

#include <QStringList>
#include <QValidator>
#include <algorithm>

namespace {

constexpr int kOctets = 4;
constexpr int kMaxOctet = 255;

// Up to four dotted groups of at most three digits, each at most 255; fewer groups or empty ones
// are still being typed.
class IpAddressValidator final : public QValidator {
 public:
  using QValidator::QValidator;

  // Invalid makes the line edit refuse the input, while Intermediate lets the user go on typing.
  State validate(QString& input, int&) const override {
    const QStringList groups = input.split(QLatin1Char('.'));
    if (groups.size() > kOctets) return Invalid;
    bool whole = groups.size() == kOctets;
    for (const QString& group : groups) {
      if (group.size() > 3) return Invalid;
      for (QChar c : group)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return Invalid;
      if (group.isEmpty()) {
        whole = false;
        continue;
      }
      if (group.toInt() > kMaxOctet) return Invalid;
    }
    return whole ? Acceptable : Intermediate;
  }
};

}  // namespace

TIpAddressEdit::TIpAddressEdit(QWidget* parent) : QLineEdit(parent) {
  setValidator(new IpAddressValidator(this));
  // Four groups of three digits and three dots.
  setMaxLength(15);
  SetValue(0);
}

uint32_t TIpAddressEdit::Value() const {
  const QStringList groups = text().split(QLatin1Char('.'));
  uint32_t value = 0;
  for (int index = 0; index < kOctets; ++index) {
    const int octet = index < groups.size() ? groups[index].toInt() : 0;  // toInt gives 0 when empty
    value = value << 8 | static_cast<uint32_t>(std::clamp(octet, 0, kMaxOctet));
  }
  return value;
}

void TIpAddressEdit::SetValue(uint32_t value) { setText(Format(value)); }

void TIpAddressEdit::SetOctet(int index, uint8_t octet) {
  if (index < 0 || index >= kOctets) return;
  // Index 0 is the leftmost group and gives a shift of 24, index 3 a shift of 0.
  const int shift = 8 * (kOctets - 1 - index);
  // Writes all four groups, so unfinished text is filled up with zeros.
  SetValue((Value() & ~(uint32_t{0xFF} << shift)) | uint32_t{octet} << shift);
}

QString TIpAddressEdit::Format(uint32_t value) {
  return QStringLiteral("%1.%2.%3.%4").arg(value >> 24).arg(value >> 16 & 0xFF).arg(value >> 8 & 0xFF).arg(value & 0xFF);
}
