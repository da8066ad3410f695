/*
 * Lets the user pair connected devices with devices from a file; the pairing itself is held in a
 * TDeviceMappingModel that the dialog only refers to. RunDeviceMappingDialog picks the derived
 * dialog by the model's kind, runs it and turns its exec code into an answer. While it is open,
 * the value column's delegate asks the form for a row's labels and hands the pick back; the form
 * turns it into a pick-list position, passes that to the model and rereads the cell's text. The
 * model also decides whether OK may close the dialog.
 */
#include "datamodule/dialogs/TFormCaricaMapping.h"

#include <QComboBox>
#include <QHeaderView>
#include <QStyledItemDelegate>

#include "datamodule/dialogs/CentreOnScreen.h"
#include "prompt/PromptService.h"
#include "texts/TextSource.h"
#include "ui_TFormCaricaMapping.h"

namespace {

enum Column { kConnected = 0, kFromFile = 1 };
enum ButtonText { kOkText = 183, kIgnoreText = 185, kAbortText = 186 };

// The value cell's editor: a read-only list of the labels the row may take; a pick is committed at
// once.
class PickListDelegate final : public QStyledItemDelegate {
 public:
  explicit PickListDelegate(TFormCaricaMapping& form) : QStyledItemDelegate(&form), form_(form) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
    auto* list = new QComboBox(parent);
    list->setEditable(false);
    // Asked for each time an editor is created, so the list is the one the model gives at that
    // moment.
    list->addItems(form_.ListRealDevicesGetPickList(index.row()));
    // activated comes from a user's choice, even of the entry already shown; the setCurrentIndex
    // in setEditorData does not raise it. The row is copied because the index should not be kept
    // beyond this call.
    connect(list, &QComboBox::activated, this, [this, list, row = index.row()] {
      form_.ListRealDevicesStringsChange(row, list->currentText());
      // The view removes the editor on this signal. createEditor is const and the signal is not,
      // hence the cast.
      emit const_cast<PickListDelegate*>(this)->closeEditor(list);
    });
    return list;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* list = static_cast<QComboBox*>(editor);
    // findText gives -1 for a value that is not in the list; the maximum then selects entry 0.
    list->setCurrentIndex(std::max(0, list->findText(index.data().toString())));
  }
  // The value is set by the pick itself.
  void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

 private:
  TFormCaricaMapping& form_;
};

}  // namespace

TFormCaricaMapping::TFormCaricaMapping(TDeviceMappingModel& model, const Texts& texts, const QString& explanationName,
                                       QWidget* owner)
    : QDialog(owner), model_(model), ui_(std::make_unique<Ui::TFormCaricaMapping>()) {
  ui_->setupUi(this);
  // CustomizeWindowHint drops the default title bar buttons, so there is no close button and the
  // dialog ends through its own buttons or the Escape key.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowMaximizeButtonHint);
  setModal(true);
  ui_->LabelAnomalie->setObjectName(explanationName);
  setWindowTitle(qyl::Text(texts.caption));
  ui_->LabelAnomalie->setText(qyl::Text(texts.explanation));
  ui_->ListRealDevices->setHorizontalHeaderLabels({qyl::Text(texts.leftTitle), qyl::Text(texts.rightTitle)});
  // The table does not take ownership of a delegate; the form, its parent, deletes it.
  ui_->ListRealDevices->setItemDelegateForColumn(kFromFile, new PickListDelegate(*this));
  ui_->ListRealDevices->horizontalHeader()->setSectionResizeMode(kConnected, QHeaderView::ResizeToContents);
  ui_->ButtonOk->setText(qyl::Text(kOkText));
  ui_->ButtonIgnora->setText(qyl::Text(kIgnoreText));
  ui_->ButtonInterrompi->setText(qyl::Text(kAbortText));
  ui_->ButtonIgnora->hide();
  connect(ui_->ButtonOk, &QPushButton::clicked, this, &TFormCaricaMapping::ButtonOkClick);
  connect(ui_->ButtonInterrompi, &QPushButton::clicked, this, &QDialog::reject);
  // kIgnored is 2, apart from QDialog's Rejected (0) and Accepted (1), so the three endings can be
  // told apart.
  connect(ui_->ButtonIgnora, &QPushButton::clicked, this, [this] { done(kIgnored); });
  FillRows();
}

TFormCaricaMapping::~TFormCaricaMapping() = default;

void TFormCaricaMapping::FillRows() {
  QTableWidget* table = ui_->ListRealDevices;
  table->setRowCount(model_.RowCount());
  for (int row = 0; row < model_.RowCount(); ++row) {
    auto* key = new QTableWidgetItem(model_.GetRow(row).label);
    // Enabled alone leaves the device cell neither selectable nor editable; the value item keeps
    // the default flags, so its editor can open.
    key->setFlags(Qt::ItemIsEnabled);
    table->setItem(row, kConnected, key);
    table->setItem(row, kFromFile, new QTableWidgetItem(model_.RowValue(row)));
  }
}

QStringList TFormCaricaMapping::ListRealDevicesGetPickList(int row) const {
  QStringList labels;
  // The model gives a row's choices as positions in its pick list: positions 0 and 3 stand for
  // PickList()[0] and PickList()[3].
  for (int position : model_.ListRealDevicesGetPickList(row)) labels.append(model_.PickList().at(position));
  return labels;
}

void TFormCaricaMapping::ListRealDevicesStringsChange(int row, const QString& label) {
  // Finds the label's position among this row's own choices; a label that is not there changes
  // nothing, and the first match ends the search.
  for (int position : model_.ListRealDevicesGetPickList(row)) {
    if (model_.PickList().at(position) != label) continue;
    model_.ListRealDevicesStringsChange(row, position);
    // Shows what the model now holds for the row, not the picked label itself.
    ui_->ListRealDevices->item(row, kFromFile)->setText(model_.RowValue(row));
    return;
  }
}

void TFormCaricaMapping::ButtonOkClick() {
  if (model_.ButtonOkClick()) accept();
}

void TFormCaricaMapping::showEvent(QShowEvent* event) {
  qyl::datamodule::CentreOnScreen(*this);
  QDialog::showEvent(event);
}

// The four numbers are, in order, caption, explanation, left and right column title: here 208,
// 209, 210 and 211.
TFormCaricaUP::TFormCaricaUP(TDeviceMappingModel& model, QWidget* owner)
    : TFormCaricaMapping(model, {208, 209, 210, 211}, QStringLiteral("LabelAnomalieUp"), owner) {
  setObjectName(QStringLiteral("FormCaricaUP"));
}

TFormCaricaPompe::TFormCaricaPompe(TDeviceMappingModel& model, QWidget* owner)
    : TFormCaricaMapping(model, {659, 660, 661, 662}, QStringLiteral("LabelAnomalieUp"), owner) {
  setObjectName(QStringLiteral("FormCaricaPompe"));
}

TFormCaricaSensori::TFormCaricaSensori(TDeviceMappingModel& model, QWidget* owner)
    : TFormCaricaMapping(model, {203, 204, 205, 206}, QStringLiteral("LabelAnomalieSensori"), owner) {
  setObjectName(QStringLiteral("FormCaricaSensori"));
}

namespace qyl::datamodule {

TMappingResult RunDeviceMappingDialog(TDeviceMappingModel& model, QWidget* owner) {
  std::unique_ptr<TFormCaricaMapping> dialog;
  switch (model.Kind()) {
    case TMappingKind::PowerUnits: dialog = std::make_unique<TFormCaricaUP>(model, owner); break;
    case TMappingKind::Pumps: dialog = std::make_unique<TFormCaricaPompe>(model, owner); break;
    case TMappingKind::Sensors: dialog = std::make_unique<TFormCaricaSensori>(model, owner); break;
  }
  // Lives through exec() and, being declared after the dialog, ends before the dialog is
  // destroyed.
  const qyl::OpenPrompt open;
  switch (dialog->exec()) {
    case QDialog::Accepted: return TMappingResult::Ok;
    case TFormCaricaMapping::kIgnored: return TMappingResult::Ignore;
    // The Interrompi button and the Escape key both end in reject(), which lands here.
    default: return TMappingResult::Cancel;
  }
}

}  // namespace qyl::datamodule
