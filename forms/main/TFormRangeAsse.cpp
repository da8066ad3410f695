/*
 * Runs the small dialog that chooses between an automatic axis range and a manual one. The
 * constructor puts in the texts and connects the controls, CheckClick follows the choice, and
 * ButtonOkClick checks the values before it accepts. The values stay in the form's controls, where
 * the caller writes and reads them through Form().
 */
#include "forms/main/TFormRangeAsse.h"

#include "forms/common/LanguageRows.h"
#include "prompt/PromptService.h"
#include "texts/TextSource.h"
#include "ui_TFormRangeAsse.h"

namespace {

constexpr int kTextCaption = 382;
constexpr int kTextMinNotBelowMax = 388;

// Each row pairs a control's object name with a text number, so renaming a control in the form
// means changing its row too.
const qyl::forms::TLanguageRow kTexts[] = {{"LabelImpostaRange", 383}, {"CheckAutomatico", 384},
                                           {"CheckManuale", 385},      {"LabelMax", 386},
                                           {"LabelMin", 387},          {"ButtonOk", 183},
                                           {"ButtonAnnulla", 184}};

}  // namespace

TFormRangeAsse::TFormRangeAsse(QWidget* owner) : QDialog(owner), ui_(std::make_unique<Ui::TFormRangeAsse>()) {
  ui_->setupUi(this);
  setWindowTitle(qyl::Text(kTextCaption));
  qyl::forms::ApplyLanguageRows(*this, kTexts, [](int id) { return qyl::Text(id); });
  for (TNumericEditEx* edit : {ui_->EditMax, ui_->EditMin}) edit->Validation = false;
  // The clicked signal comes from the user only, not from setChecked. A caller that sets the
  // choice in code must call CheckClick itself to bring the edits into line.
  connect(ui_->CheckAutomatico, &QRadioButton::clicked, this, &TFormRangeAsse::CheckClick);
  connect(ui_->CheckManuale, &QRadioButton::clicked, this, &TFormRangeAsse::CheckClick);
  connect(ui_->ButtonOk, &QPushButton::clicked, this, &TFormRangeAsse::ButtonOkClick);
  connect(ui_->ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

TFormRangeAsse::~TFormRangeAsse() = default;

void TFormRangeAsse::CheckClick() {
  const bool manual = ui_->CheckManuale->isChecked();
  for (QWidget* control : {static_cast<QWidget*>(ui_->EditMax), static_cast<QWidget*>(ui_->EditMin),
                           static_cast<QWidget*>(ui_->LabelUmMax), static_cast<QWidget*>(ui_->LabelUmMin)})
    control->setEnabled(manual);
}

void TFormRangeAsse::ButtonOkClick() {
  // Equal values are refused as well: 5 and 5 would give a range without height. In automatic mode
  // the edits are not looked at.
  if (ui_->CheckManuale->isChecked() && ui_->EditMin->GetDouble() >= ui_->EditMax->GetDouble()) {
    qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, qyl::Text(kTextMinNotBelowMax), qyl::Text(kTextCaption));
    return;
  }
  accept();
}
