// An IPv4 address edit: four dotted numbers 0 to 255. Its value is one 32-bit number with the
// first octet in the most significant byte; an octet not typed counts as 0.
#pragma once

#include <QLineEdit>
#include <cstdint>

class TIpAddressEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TIpAddressEdit(QWidget* parent = nullptr);

  uint32_t Value() const;
  void SetValue(uint32_t value);
  // Octet 0 is the first, most significant one.
  uint8_t Octet(int index) const { return static_cast<uint8_t>(Value() >> (8 * (3 - index))); }
  void SetOctet(int index, uint8_t octet);
  bool IsZero() const { return Value() == 0; }

  static QString Format(uint32_t value);
};
