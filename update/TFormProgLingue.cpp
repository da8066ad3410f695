/*
 * Builds the checkable language list and enforces the tick limit at two points: during ticking,
 * through itemChanged, and on closing, through done. AddLanguage fills the list with that signal
 * blocked, so more than two languages can start out ticked; outside class 2 the closing check then
 * refuses them. Both checks count the list's own check states afresh, so there is no separate
 * counter to keep in step.
 */
#include "update/TFormProgLingue.h"

#include <QSignalBlocker>

#include "prompt/PromptService.h"
#include "texts/TextSource.h"
#include "update/UpdateTexts.h"
#include "ui_TFormProgLingue.h"

namespace {

constexpr int kMostLanguages = 2;  // of classes other than 2
constexpr int kClassLimitedWithMessage = 0;
constexpr int kClassWithoutLimit = 2;

}  // namespace

// The class is bits 4 to 7 of the code: 0x25 gives 2 and 0x05 gives 0. A negative code gives -1,
// which matches neither named class, so the limit of one or two applies without a message.
TFormProgLingue::TFormProgLingue(QWidget* owner, int hardwareCode)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui_(std::make_unique<Ui::TFormProgLingue>()),
      hardwareClass_(hardwareCode < 0 ? -1 : (hardwareCode >> 4) & 0x0F) {
  ui_->setupUi(this);
  connect(ui_->ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui_->CheckListBoxLingue, &QListWidget::itemChanged, this, &TFormProgLingue::CheckListBoxLingueClickCheck);
}

TFormProgLingue::~TFormProgLingue() = default;

QListWidget* TFormProgLingue::CheckListBoxLingue() const { return ui_->CheckListBoxLingue; }

void TFormProgLingue::AddLanguage(const QString& name, bool held) {
  const QSignalBlocker filling(ui_->CheckListBoxLingue);
  auto* item = new QListWidgetItem(name, ui_->CheckListBoxLingue);
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(held ? Qt::Checked : Qt::Unchecked);
}

int TFormProgLingue::CheckedCount() const {
  int checked = 0;
  for (int i = 0; i < ui_->CheckListBoxLingue->count(); ++i)
    checked += ui_->CheckListBoxLingue->item(i)->checkState() == Qt::Checked;
  return checked;
}

void TFormProgLingue::CheckListBoxLingueClickCheck(QListWidgetItem* item) {
  if (hardwareClass_ == kClassLimitedWithMessage && item && item->checkState() == Qt::Checked &&
      CheckedCount() > kMostLanguages) {
    // Unticking emits itemChanged again; the nested call does nothing because the item is no
    // longer checked.
    item->setCheckState(Qt::Unchecked);
  }
}

void TFormProgLingue::FormCloseQuery(bool& canClose) {
  const int checked = CheckedCount();
  if (hardwareClass_ == kClassWithoutLimit) {
    canClose = checked >= 1;
    return;
  }
  canClose = checked >= 1 && checked <= kMostLanguages;
  if (!canClose && hardwareClass_ == kClassLimitedWithMessage) {
    qyl::OpenPrompt open;
    qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, qyl::Text(txChooseOneOrTwoLanguages),
                              qyl::Text(txProgramLanguagesCaption));
  }
}

// A refused close leaves out QDialog::done, so the dialog stays open. The result is not looked at,
// so rejecting needs a valid number of ticks too.
void TFormProgLingue::done(int result) {
  bool canClose = true;
  FormCloseQuery(canClose);
  if (canClose) QDialog::done(result);
}
