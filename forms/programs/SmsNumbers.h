// The SMS module's telephone numbers as the page handles them, without a window: what an edit
// accepts, the form a number is stored in, and which recipients a test message goes to.
#pragma once

#include <QString>
#include <QValidator>

namespace qyl::programs {

// Digits with at most one "+", and that one only in front; at most 20 digits, so that the stored
// form with its "+" fits the module's 21 characters. What the number edits accept, typed or pasted.
bool IsNumberEntry(const QString& text);

// The stored form of an edit's number: "+" in front unless it has one; an empty number stays
// empty.
QString StoredNumber(const QString& text);

// A recipient that gets a test message: "+" and digits, 4 to 20 characters, a whole signed
// 64-bit integer.
bool IsTestRecipient(const QString& text);

// Refuses every change that leaves the text no number entry.
class NumberKeyFilter : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& position) const override;
};

}  // namespace qyl::programs
