/*
 * Shows an update's steps with their marks, a percentage and a cancel button while the caller does
 * the work. The caller picks the visible steps with SetUpdateMode, moves on with SetUpdateStep,
 * reports through AddUpdateProgress or SetUpdatePercent and closes a step with
 * SetUpdateStepResult. These run the event loop through PumpDialogMessages, which keeps the form
 * alive and handles the cancel button; false from the progress calls means that the user confirmed
 * cancelling. The form also keeps itself centred until the user moves it.
 */
#include "update/TFormAggiorna.h"

#include <algorithm>

#include "connection/BusWork.h"
#include "prompt/PromptService.h"
#include "texts/TextSource.h"
#include "update/StepPictures.h"
#include "update/UpdateWindows.h"
#include "update/UpdateTexts.h"
#include "ui_TFormAggiorna.h"

namespace {

constexpr int kLineEndBytes = 2;  // a firmware record's CR LF, counted with the record
// Where the form's grid holds the steps: one row each from the first, their marks and labels on
// the left, the progress on the right.
constexpr int kFirstStepRow = 1;
constexpr int kMarkColumn = 0;
constexpr int kProgressColumn = 3;

// One row of the mode table: the caption (0 keeps it) and what the mode shows.
struct TUpdateModeRow {
  int caption;
  bool reconnect;
  int languageText;  // 0 hides the languages step
  bool selecting;
  bool loadingAndDownloading;
};
// Indexed by the number given to SetUpdateMode, so the order is fixed: the SMS update passes 3 and
// gets the fourth row.
constexpr std::array<TUpdateModeRow, 6> kModes = {{
    {txControllerUpdateCaption, true, txStepLanguages, true, true},
    {txDosingPumpUpdateCaption, false, 0, false, true},
    {txEthernetUpdateCaption, false, txStepWebFileSystem, false, true},
    {txSmsUpdateCaption, false, txStepLanguages, false, true},
    {0, false, 0, false, false},
    {txPumpDimmerUpdateCaption, false, 0, false, true},
}};

QPalette HotLight(const QPalette& base) {
  QPalette palette = base;
  palette.setColor(QPalette::WindowText, base.color(QPalette::Link));
  return palette;
}

}  // namespace

TFormAggiorna::TFormAggiorna(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui_(std::make_unique<Ui::TFormAggiorna>()) {
  ui_->setupUi(this);
  setWindowModality(Qt::ApplicationModal);
  ui_->ImageCurrent->setPixmap(qyl::update::CurrentStepMark());
  ui_->ImageError->setPixmap(qyl::update::FailureMark());
  ui_->ProgressBarAggiornamento->setRange(0, 100);
  ui_->LabelAttesaAggiornamento->setText(qyl::Text(txUpdateWait));
  ui_->LabelLoading->setText(qyl::Text(txStepLoading));
  ui_->LabelFirmware->setText(qyl::Text(txStepFirmware));
  ui_->LabelReconnect->setText(qyl::Text(txStepReconnect));
  ui_->LabelDownloading->setText(qyl::Text(txStepDownloading));
  ui_->LabelSelecting->setText(qyl::Text(txStepSelecting));
  ui_->ButtonAnnulla->setText(qyl::Text(txCancel));
  ui_->LabelNumDisp->hide();
  // The click is just noted. PumpDialogMessages asks for confirmation later, outside the button's
  // signal.
  connect(ui_->ButtonAnnulla, &QPushButton::clicked, this, [this] { cancelClicked_ = true; });
  FTextOf = qyl::Text(txCounterOf);
  SetUpdateStep(usLoading);
  // Mode 0 shows all six steps and serves as the starting layout until the caller sets its own.
  SetUpdateMode(0);
}

TFormAggiorna::~TFormAggiorna() = default;

void TFormAggiorna::PlaceAt(QWidget* widget, int row, int column) {
  // The widget leaves its old cell first, so it occupies one place in the grid.
  ui_->LayoutFormAggiorna->removeWidget(widget);
  ui_->LayoutFormAggiorna->addWidget(widget, row, column);
}

QLabel* TFormAggiorna::StepImage(uint8_t step) const {
  // The array must follow the order of the step constants, with usLoading at index 0. A step
  // outside the range gives null, which SetUpdateStepResult tests for.
  const std::array<QLabel*, 6> images = {ui_->ImageLoading,     ui_->ImageFirmware, ui_->ImageReconnect,
                                         ui_->ImageDownloading, ui_->ImageLanguage, ui_->ImageSelecting};
  return step >= usLoading && step <= usSelecting ? images[step - 1] : nullptr;
}

QLabel* TFormAggiorna::StepLabel(uint8_t step) const {
  const std::array<QLabel*, 6> labels = {ui_->LabelLoading,     ui_->LabelFirmware, ui_->LabelReconnect,
                                         ui_->LabelDownloading, ui_->LabelLanguage, ui_->LabelSelecting};
  return step >= usLoading && step <= usSelecting ? labels[step - 1] : nullptr;
}

void TFormAggiorna::SetUpdateMode(uint8_t mode) {
  FUpdateMode = mode;
  // A mode beyond the table is stored but changes nothing on the form. Mode 4 keeps the title and
  // leaves the firmware label as the only step label.
  if (mode < kModes.size()) {
    const TUpdateModeRow& row = kModes[mode];
    if (row.caption) setWindowTitle(qyl::Text(row.caption));
    ui_->LabelReconnect->setVisible(row.reconnect);
    ui_->LabelLanguage->setVisible(row.languageText != 0);
    if (row.languageText) ui_->LabelLanguage->setText(qyl::Text(row.languageText));
    ui_->LabelSelecting->setVisible(row.selecting);
    ui_->LabelLoading->setVisible(row.loadingAndDownloading);
    ui_->LabelDownloading->setVisible(row.loadingAndDownloading);
  }
  PumpDialogMessages();
}

void TFormAggiorna::SetUpdateStep(uint8_t step) {
  // Repeating the current step does nothing, so its percentage and result survive; numbers above
  // usSelecting are dropped.
  if (step == FCurrentStep || step > usSelecting) return;
  for (uint8_t s = usLoading; s <= usSelecting; ++s) StepLabel(s)->setPalette(palette());
  ui_->LabelCurrentLanguage->setPalette(palette());
  ui_->LabelCurrentLanguage->hide();
  QProgressBar* bar = ui_->ProgressBarAggiornamento;
  if (step == usReset) {
    for (uint8_t s = usLoading; s <= usSelecting; ++s) StepImage(s)->hide();
    ui_->ImageCurrent->hide();
    bar->hide();
    ui_->LabelPercentualeAggiornamento->hide();
  } else {
    // The marker takes the step's place, the bar stands on its row and the percentage under it.
    const int row = kFirstStepRow + step - usLoading;
    // The first step stands on row 1 and the firmware step on row 2, with its percentage on row 3.
    PlaceAt(ui_->ImageCurrent, row, kMarkColumn);
    PlaceAt(bar, row, kProgressColumn);
    PlaceAt(ui_->LabelPercentualeAggiornamento, row + 1, kProgressColumn);
    StepImage(step)->hide();
    StepLabel(step)->setPalette(HotLight(palette()));
    bar->setVisible(step == usFirmware || step == usLanguages);
    if (step == usLanguages) {
      ui_->LabelCurrentLanguage->setPalette(HotLight(palette()));
      ui_->LabelCurrentLanguage->show();
    }
    ui_->ImageCurrent->show();
    // isVisibleTo tells whether the bar would be seen if the form were shown. isVisible would be
    // false before the first show and hide the percentage wrongly.
    ui_->LabelPercentualeAggiornamento->setVisible(bar->isVisibleTo(this));
  }
  ShowPercent(0);
  FCurrentStep = step;
  FStepResult = 0;
  PumpDialogMessages();
}

void TFormAggiorna::SetUpdateStepResult(bool ok) {
  if (QLabel* image = StepImage(FCurrentStep)) {
    image->setPixmap(ok ? qyl::update::DoneMark() : ui_->ImageError->pixmap());
    image->show();
  }
  ui_->ImageCurrent->hide();
  FStepResult = ok;
  PumpDialogMessages();
}

bool TFormAggiorna::AddUpdateProgress(int phase, int value) {
  // Phase 0 restarts the count, phase 1 adds to it, and another phase just lets events run.
  if (phase == 0) {
    FProgressCount = 0;
    ShowPercent(0);
  } else if (phase == 1) {
    FProgressCount += value + (FCurrentStep == usFirmware ? kLineEndBytes : 0);
    // The product is formed in 64 bits so that large counts do not overflow. With a total of 2000,
    // a count of 500 gives 25 + 1 = 26; the full count gives 101, which ShowPercent holds at 100.
    // A total of 0 shows 0 instead of dividing by it.
    ShowPercent(FProgressTotal ? static_cast<int>(int64_t(FProgressCount) * 100 / FProgressTotal + 1) : 0);
  }
  return PumpDialogMessages();
}

bool TFormAggiorna::SetUpdatePercent(int percent) {
  ShowPercent(percent);
  return PumpDialogMessages();
}

// The bar keeps to its range; the label shows where the bar ends up.
void TFormAggiorna::ShowPercent(int percent) {
  QProgressBar* bar = ui_->ProgressBarAggiornamento;
  // QProgressBar ignores values outside its range, so without the clamp 101 would leave the bar
  // where it was.
  bar->setValue(std::clamp(percent, bar->minimum(), bar->maximum()));
  ui_->LabelPercentualeAggiornamento->setText(QString::number(bar->value()) + QLatin1Char('%'));
}

void TFormAggiorna::ShowLanguageCounter(int n) {
  // The upper number is FProgressTotal, the same field that AddUpdateProgress divides by.
  ui_->LabelCurrentLanguage->setText(QStringLiteral("(%1 %2 %3)").arg(n).arg(FTextOf).arg(FProgressTotal));
  PumpDialogMessages();
}

void TFormAggiorna::ShowDeviceNumber(int n) {
  ui_->LabelNumDisp->setText(qyl::update::ComposedText(txDeviceNumber, QString::number(n)));
  ui_->LabelNumDisp->show();
  PumpDialogMessages();
}

// Application modal: the cancel button is all the user reaches meanwhile.
bool TFormAggiorna::PumpDialogMessages() {
  qyl::connection::ProcessBusWorkEvents(qyl::connection::UserInput::Delivered);
  // Reading the flag also clears it, so a click leads to one question at most, and a refused
  // question lets the work go on.
  const bool clicked = std::exchange(cancelClicked_, false);
  if (clicked && ui_->ButtonAnnulla->isEnabled() && ui_->ButtonAnnulla->isVisible() && ConfirmUpdateCancel()) {
    return false;
  }
  // Brings back a form that was hidden during the work. shown_ keeps one that has not yet appeared
  // from popping up, as events are already pumped in the constructor.
  if (shown_ && isHidden()) show();
  return true;
}

bool TFormAggiorna::ConfirmUpdateCancel() {
  qyl::OpenPrompt open;
  // No is the default button, so the update goes on unless the user deliberately picks Yes.
  return qyl::Prompt().AskWithDefault(qyl::PromptIcon::Question, qyl::Text(txConfirmCancel),
                                      qyl::Text(txConfirmCancelCaption), qyl::pbYes | qyl::pbNo,
                                      qyl::pbNo) == qyl::pbYes;
}

void TFormAggiorna::setVisible(bool visible) {
  // Size and place are settled before the first appearance. Later shows keep the position, because
  // showEvent has set shown_ by then.
  if (visible && !shown_) {
    adjustSize();
    Centre();
  }
  QWidget::setVisible(visible);
}

void TFormAggiorna::showEvent(QShowEvent* event) {
  shown_ = true;
  QWidget::showEvent(event);
}

void TFormAggiorna::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A change of size would leave the form off centre, so it is centred again unless the user has
  // chosen a place.
  if (isVisible() && !movedByUser_) Centre();
}

// The window system reports the program's own moves too, some only after a later one: a move is
// the user's when it leaves the form where the program never put it.
void TFormAggiorna::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // centring_ covers moves reported while Centre runs, and placedAt_ those that are reported
  // afterwards.
  if (isVisible() && !centring_ && !placedAt_.contains(pos())) movedByUser_ = true;
}

void TFormAggiorna::Centre() {
  centring_ = true;
  qyl::update::CentreOnMainWindow(*this);
  centring_ = false;
  // Stored after the move, once per position. Earlier positions stay in the list, because a late
  // report may still name one of them.
  if (!placedAt_.contains(pos())) placedAt_.append(pos());
}
