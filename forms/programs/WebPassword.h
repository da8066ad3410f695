// The password of the Ethernet module's web pages as WEBPassword holds it, without a window: the
// Base64 form (standard alphabet, "=" fill) of its bytes in the controller's code page. At most 24
// bytes, so the 32 bytes of the item hold the whole Base64 form; an empty text means no password.
#pragma once

#include <QString>
#include <QValidator>

namespace qyl::programs {

inline constexpr int kWebPasswordBytes = 24;

// The stored form of the trimmed password; empty for an empty password.
QString EncodeWebPassword(const QString& password, int codePage);
// The password a stored form holds, trimmed first; empty for an empty one.
QString DecodeWebPassword(const QString& stored, int codePage);

// Takes only texts of characters the code page has, up to kWebPasswordBytes bytes.
class WebPasswordValidator final : public QValidator {
 public:
  WebPasswordValidator(int codePage, QObject* parent) : QValidator(parent), codePage_(codePage) {}
  void SetCodePage(int codePage) { codePage_ = codePage; }
  State validate(QString& text, int& position) const override;

 private:
  int codePage_;
};

}  // namespace qyl::programs
