/*
 * Shows a load or save as six fixed rows, with at most one marked as running. The constructor sets
 * the load texts and starts row 1; after that callers choose the texts with SetLoadMode, move on
 * with SetLoadStep and end a row with SetLoadStepResult. FLoadStep holds the current row counted
 * from 1, and that row counts as running while its result picture is hidden. Unless it returns
 * early, each of these setters ends by pumping events, so the window can repaint while the caller
 * works.
 */
#include "datamodule/dialogs/TFormCaricaDati.h"

#include <QEvent>
#include <QMovie>
#include <QPainter>

#include "connection/BusWork.h"
#include "datamodule/dialogs/CentreOnScreen.h"
#include "texts/TextSource.h"
#include "ui_TFormCaricaDati.h"

namespace {

// The mode less one is the index into the caption and heading pairs: saving, 2, takes caption 66
// and heading 893.
enum : uint8_t { kLoadMode = 1, kSaveMode = 2 };
constexpr int kWindowCaption[] = {64, 66};
constexpr int kHeading[] = {198, 893};
// Entry i is the text of rows_[i], so both lists keep the order in which the constructor fills the
// rows.
constexpr std::array<int, 6> kLoadTexts{199, 200, 201, 614, 615, 731};
constexpr std::array<int, 6> kSaveTexts{887, 888, 889, 890, 891, 892};
constexpr int kPictureSize = 16;

// The done picture (a green tick) or the failure picture (a red cross).
QPixmap ResultPicture(bool ok) {
  QPixmap picture(kPictureSize, kPictureSize);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(ok ? QColor(30, 140, 50) : QColor(200, 30, 30), 2.5, Qt::SolidLine, Qt::RoundCap));
  if (ok) {
    painter.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
  } else {
    painter.drawLine(QPointF(4, 4), QPointF(12, 12));
    painter.drawLine(QPointF(12, 4), QPointF(4, 12));
  }
  return picture;
}

}  // namespace

// A tool window with its title and the minimise and maximise buttons only, no close button.
TFormCaricaDati::TFormCaricaDati(QWidget* owner)
    : QDialog(owner), ui_(std::make_unique<Ui::TFormCaricaDati>()) {
  // Done before a ":/" path is opened below, since resources linked from a static library may not
  // register themselves.
  Q_INIT_RESOURCE(DataModuleDialogs);
  ui_->setupUi(this);
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowMaximizeButtonHint);
  setModal(false);
  rows_ = {{{ui_->ImageController, ui_->LabelController},
            {ui_->ImageUP, ui_->LabelUP},
            {ui_->ImageSensor, ui_->LabelSensor},
            {ui_->ImagePump, ui_->LabelPump},
            {ui_->ImageEthernet, ui_->LabelEthernet},
            {ui_->ImageSMS, ui_->LabelSMS}}};
  // A row's mark keeps its place while hidden, so that the current-step marker can take it.
  for (const Row& row : rows_) {
    // Each row holds the tick from the start, so a success only has to show it; a failure swaps
    // the picture first.
    row.image->setPixmap(ResultPicture(true));
    QSizePolicy keepsPlace = row.image->sizePolicy();
    keepsPlace.setRetainSizeWhenHidden(true);
    row.image->setSizePolicy(keepsPlace);
    row.image->hide();
  }
  ui_->ImageError->setPixmap(ResultPicture(false));
  ui_->ImageError->hide();
  animation_ = new QMovie(QStringLiteral(":/datamodule/progress.gif"), QByteArray(), this);
  ui_->ImageCurrent->setMovie(animation_);
  animation_->start();

  setWindowTitle(qyl::Text(kWindowCaption[0]));
  ui_->LabelAttesaCarica->setText(qyl::Text(kHeading[0]));
  SetRowTexts(kLoadTexts);
  // The rows take their places at the opening size before the marker takes the first one's.
  adjustSize();
  // Applies the layout now; PlaceMarker reads the row positions and would otherwise get those from
  // before the texts were set.
  layout()->activate();
  // This already shows the window, as SetLoadStep ends in PumpDialogMessages.
  SetLoadStep(1);
}

TFormCaricaDati::~TFormCaricaDati() = default;

void TFormCaricaDati::SetRowTexts(const std::array<int, 6>& texts) {
  for (size_t i = 0; i < rows_.size(); ++i) rows_[i].label->setText(qyl::Text(texts[i]));
}

void TFormCaricaDati::HighlightOnly(const Row* running) {
  for (const Row& row : rows_) {
    // Starting from the window's palette undoes an earlier highlight; a null row therefore clears
    // them all.
    QPalette colours = palette();
    if (&row == running) colours.setColor(QPalette::WindowText, palette().color(QPalette::Link));
    row.label->setPalette(colours);
  }
}

const TFormCaricaDati::Row* TFormCaricaDati::RunningRow() const {
  // isHidden() tells whether the picture itself was hidden. isVisible() would also be false while
  // the whole window is not shown, and a finished row would then seem to be running.
  if (FLoadStep < 1 || FLoadStep > rows_.size() || !rows_[FLoadStep - 1].image->isHidden()) return nullptr;
  return &rows_[FLoadStep - 1];
}

// The new texts keep the running row marked.
void TFormCaricaDati::SetLoadMode(uint8_t mode) {
  // FLoadMode starts at 0, so a first call with 1 goes through although the constructor has set
  // the load texts.
  if (mode == FLoadMode) return;
  const Row* running = RunningRow();
  HighlightOnly(running);
  if (mode == kLoadMode || mode == kSaveMode) {
    setWindowTitle(qyl::Text(kWindowCaption[mode - 1]));
    ui_->LabelAttesaCarica->setText(qyl::Text(kHeading[mode - 1]));
    SetRowTexts(mode == kLoadMode ? kLoadTexts : kSaveTexts);
  }
  ui_->ImageCurrent->setVisible(running != nullptr);
  FLoadMode = mode;
  FStepResult = 0;
  PumpDialogMessages();
}

void TFormCaricaDati::SetLoadStep(uint8_t step) {
  // Steps 1 to 6 stand for rows 0 to 5. Repeating the current step changes nothing, so a row that
  // has its result is not reopened.
  if (step == FLoadStep || step < 1 || step > rows_.size()) return;
  const Row& row = rows_[step - 1];
  HighlightOnly(&row);
  row.image->hide();
  // Set before PlaceMarker, which reads it.
  FLoadStep = step;
  PlaceMarker();
  ui_->ImageCurrent->show();
  FStepResult = 0;
  PumpDialogMessages();
}

// The row ends: its result shows and it no longer looks like the running one.
void TFormCaricaDati::SetLoadStepResult(uint8_t ok) {
  if (FLoadStep < 1 || FLoadStep > rows_.size()) return;
  const Row& row = rows_[FLoadStep - 1];
  if (ok == 0) row.image->setPixmap(ui_->ImageError->pixmap());
  HighlightOnly(nullptr);
  row.image->show();
  ui_->ImageCurrent->hide();
  FStepResult = ok;
  PumpDialogMessages();
}

bool TFormCaricaDati::PumpDialogMessages() {
  qyl::connection::ProcessBusWorkEvents();
  show();
  return true;
}

void TFormCaricaDati::PlaceMarker() {
  if (FLoadStep >= 1 && FLoadStep <= rows_.size()) ui_->ImageCurrent->move(rows_[FLoadStep - 1].image->pos());
}

bool TFormCaricaDati::event(QEvent* event) {
  const bool handled = QDialog::event(event);
  // Both events can shift the row pictures, and the marker sits at a copied position that would
  // then be stale.
  if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) PlaceMarker();
  return handled;
}

void TFormCaricaDati::showEvent(QShowEvent* event) {
  // show() on a visible window sends no show event, so pumping does not pull back a window the
  // user has moved.
  qyl::datamodule::CentreOnScreen(*this);
  QDialog::showEvent(event);
}
