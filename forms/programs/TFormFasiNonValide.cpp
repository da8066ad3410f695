/*
 * Asks what to do with a sequence that has invalid phases and turns the button pressed into the
 * dialog's result. It deletes nothing itself, so the caller has to act on that result.
 */
#include "forms/programs/TFormFasiNonValide.h"

#include <QPushButton>

#include "forms/common/LanguageRows.h"
#include "texts/TextSource.h"
#include "ui_TFormFasiNonValide.h"

namespace {

constexpr int kCaption = 873;
const qyl::forms::TLanguageRow kTexts[] = {
    {"LabelSequenzaNonValida", 872}, {"ButtonDeleteSequenza", 825}, {"ButtonDeleteFasi", 874}, {"ButtonAnnulla", 184}};

}  // namespace

TFormFasiNonValide::TFormFasiNonValide(QWidget* owner)
    : QDialog(owner, Qt::Tool), ui_(std::make_unique<Ui::TFormFasiNonValide>()) {
  ui_->setupUi(this);
  setWindowTitle(qyl::Text(kCaption));
  qyl::forms::ApplyLanguageRows(*this, kTexts, [](int id) { return qyl::Text(id); });
  // The results 2 and 3 differ from Qt's Accepted, 1, and Rejected, 0, which Cancel gives.
  connect(ui_->ButtonDeleteSequenza, &QPushButton::clicked, this, [this] { done(DeleteSequence); });
  connect(ui_->ButtonDeleteFasi, &QPushButton::clicked, this, [this] { done(DeletePhases); });
  connect(ui_->ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

TFormFasiNonValide::~TFormFasiNonValide() = default;
