/*
 * Offers two actions and returns the choice as the dialog's result code, with its texts taken from
 * qyl::Text and no data module involved.
 */
#include "forms/devices/TFormSceltaCal.h"

#include "forms/common/LanguageRows.h"
#include "prompt/PromptService.h"
#include "texts/TextSource.h"
#include "ui_TFormSceltaCal.h"

namespace {

constexpr int kCaption = 485;
const qyl::forms::TLanguageRow kTexts[] = {{"ButtonCalibraSensore", 769}, {"ButtonResettaCalibrazione", 768}};

}  // namespace

TFormSceltaCal::TFormSceltaCal(QWidget* owner) : QDialog(owner, Qt::Tool), ui_(std::make_unique<Ui::TFormSceltaCal>()) {
  ui_->setupUi(this);
  setWindowTitle(qyl::Text(kCaption));
  qyl::forms::ApplyLanguageRows(*this, kTexts, [](int id) { return qyl::Text(id); });
  // done closes the dialog and makes its code the result of exec; closing the window gives
  // Rejected instead.
  connect(ui_->ButtonCalibraSensore, &QPushButton::clicked, this, [this] { done(qyl::pbYes); });
  connect(ui_->ButtonResettaCalibrazione, &QPushButton::clicked, this, [this] { done(qyl::pbNo); });
}

TFormSceltaCal::~TFormSceltaCal() = default;
