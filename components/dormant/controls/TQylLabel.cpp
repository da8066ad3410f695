/*
 * Shows an item as a formatted number, a coloured on/off text or decoded characters. A
 * WM_DATACHANGED message makes ReadItem copy the item's value into members, and UpdateLabelState
 * draws from those members alone. The property setters can therefore redraw at once without
 * touching the item.
 */
#include "dormant/controls/TQylLabel.h"

#include <QByteArray>
#include <cmath>

#include "codepage/CodePage.h"
#include "controls/NumberText.h"
#include "dormant/controls/FormatFloat.h"
#include "dormant/items/TQylPacketData.h"
#include "dormant/items/TQylVector.h"

namespace {
constexpr int kControllerCodePage = 1252;  // the bytes of a vector shown as text
const QString kLabelPath = QStringLiteral("->ChildLabel->Caption");
const QString kOnTextPath = QStringLiteral("->OnText");
const QString kOffTextPath = QStringLiteral("->OffText");
}  // namespace

TQylLabel::TQylLabel(QWidget* parent)
    : QLabel(parent), caption_(new qyl::controls::CaptionLabel(this, false)), resizer_(new TResizer(this, this)) {
  // Both states start in the normal text colour, so a flag changes colour only once one is set.
  onColor_ = offColor_ = palette().color(foregroundRole());
  UpdateLabelState();
}

void TQylLabel::SetValue(TQylSerialData* item) {
  // A null item passes this test and goes on to the binding.
  if (item && item->DataKind() != dkVector && item->DataKind() != dkPacket) return;
  value_.Set(item);
}

// ---- properties ----

void TQylLabel::SetLabelStyle(TLabelStyle style) {
  style_ = style;
  if (style == lsValue || style == lsFlag)
    caption_->Remove();
  else
    caption_->Create();
  UpdateLabelState();
}

void TQylLabel::SetDataFormat(const QString& format) {
  dataFormat_ = format;
  UpdateLabelState();
}

void TQylLabel::SetState(bool on) {
  state_ = on;
  UpdateLabelState();
}

void TQylLabel::SetStatusText(int index, const QString& text) {
  (index == 1 ? onText_ : offText_) = text;
  UpdateLabelState();
}

void TQylLabel::SetStatusColor(int index, const QColor& color) {
  (index == 1 ? onColor_ : offColor_) = color;
  UpdateLabelState();
}

// ---- the translator ----

QList<TTranslatableComponent::Text> TQylLabel::TranslatableTexts() const {
  return caption_->CaptionTexts(kLabelPath) +
         QList<Text>{{kOnTextPath, onText_, onText_ != kDefaultOnText},
                     {kOffTextPath, offText_, offText_ != kDefaultOffText}};
}

void TQylLabel::SetTranslatedText(const QString& path, const QString& text) {
  caption_->SetCaptionText(path, kLabelPath, text);
  if (path == kOnTextPath) SetStatusText(1, text);
  // Any index but 1 stands for the off text.
  if (path == kOffTextPath) SetStatusText(2, text);
}

// ---- the item ----

intptr_t TQylLabel::Perform(unsigned msg, intptr_t, intptr_t) {
  if (msg == WM_DATACHANGED && Value()) {
    ReadItem();
    UpdateLabelState();
  }
  return 0;
}

void TQylLabel::ReadItem() {
  if (auto* packet = qobject_cast<TQylPacketData*>(Value())) {
    // Only the member the current style shows is updated; after a change of style the other one
    // holds its older value until the next message.
    if (FlagStyle())
      state_ = packet->GetInt() != 0;
    else
      numValue_ = packet->GetDouble();
    return;
  }
  auto* vector = qobject_cast<TQylVector*>(Value());
  if (!vector) return;
  QByteArray bytes(vector->ArrayDimension() + 1, '\0');  // ends in a zero whatever is read
  for (int i = 0; i < vector->ArrayDimension(); ++i) {
    double value = 0;
    // An element that cannot be read leaves its byte zero, which ends the text there. Values are
    // rounded and cut to one byte: 65.4 becomes 65, the letter A.
    if (vector->GetData(&value, static_cast<unsigned>(i)))
      bytes[i] = static_cast<char>(static_cast<int64_t>(std::trunc(value + 0.5)) & 0xFF);
  }
  // The extra zero byte ensures indexOf finds an end. The bytes 72, 105, 0, 88 give "Hi".
  vectorText_ = qyl::DecodeCodePage(bytes.left(bytes.indexOf('\0')), kControllerCodePage);
}

void TQylLabel::UpdateLabelState() {
  // A bound vector wins over the style, and its placeholder text stands until the first message.
  if (qobject_cast<TQylVector*>(Value())) {
    setText(vectorText_);
    return;
  }
  if (FlagStyle()) {
    // The palette is changed on a copy and set again, which leaves its other colours as they were.
    QPalette colours = palette();
    colours.setColor(foregroundRole(), state_ ? onColor_ : offColor_);
    setPalette(colours);
    setText(state_ ? onText_ : offText_);
    return;
  }
  setText(qyl::dormant::FormatFloat(dataFormat_, numValue_));
}
