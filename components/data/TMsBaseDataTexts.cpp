// Data item: texts kept in a vector, in a matrix row or in a structure field, as single bytes in
// the controller's code page. A text ends at its first zero byte or at its capacity.
#include <cstring>

#include "codepage/CodePage.h"
#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "data/TQylDataList.h"

namespace {
constexpr int kDefaultCodePage = 1252;
}  // namespace

int TMsBaseData::CodePage() const {
  // Without a device, or with a device outside a list, texts are coded in kDefaultCodePage.
  return device_ && device_->DataList() ? device_->DataList()->CodePage() : kDefaultCodePage;
}

QString TMsBaseData::ReadText(const uint8_t* start, int capacity) const {
  // The search stops at capacity, so a text that fills its place without a zero byte is still
  // read: with capacity 8, "AB" and a zero give length 2, eight non-zero bytes give 8.
  const auto* end = static_cast<const uint8_t*>(std::memchr(start, 0, static_cast<size_t>(capacity)));
  const int length = end ? static_cast<int>(end - start) : capacity;
  return qyl::DecodeCodePage(QByteArray(reinterpret_cast<const char*>(start), length), CodePage());
}

void TMsBaseData::StoreText(const QString& text, uint8_t* start, int capacity) const {
  // The cut comes after encoding because capacity counts bytes. A text of exactly capacity bytes
  // is stored without a closing zero, which ReadText accepts.
  const QByteArray bytes = qyl::EncodeCodePage(text, CodePage()).left(capacity);
  // Clearing the place first keeps the tail of a longer, older text out of the bytes sent to the
  // device.
  std::memset(start, 0, static_cast<size_t>(capacity));
  std::memcpy(start, bytes.constData(), static_cast<size_t>(bytes.size()));
}

// Where a text lies: the start of the addressed element (null on failure) and the text's offset
// and capacity inside the buffer.
struct TMsBaseData::TextPlace {
  uint8_t* element = nullptr;
  int offset = 0;
  int capacity = 0;
};

TMsBaseData::TextPlace TMsBaseData::LocateText(TextForm form, int field, int col, int row) {
  TextPlace place;
  // Vector and matrix forms pass -1, so the check turns down structures for them; the field form
  // needs a structure and an index inside it. The caller must have set AccessMode, which decides
  // whether loaded data is required.
  if (!CheckPreliminariDato(form == TextForm::Field ? field : -1)) return place;
  const TDataDescriptor* record = GetCurrentDescriptor();
  switch (form) {
    case TextForm::Vector:
      // A wrong kind or a single element yields a null element without an error event.
      if (DataKind != dkVector || record->DimX <= 1) return place;
      place.capacity = record->DimX;
      place.element = GetMemoryPointer(0, -1);
      return place;
    case TextForm::MatrixRow:
      if (DataKind != dkMatrix || record->DimX <= 1) return place;
      place.capacity = record->DimX;
      place.element = GetMemoryPointer(0, row);
      return place;
    case TextForm::Field: break;
  }
  const TStructureItem* item = structure_->GetItem(field);
  if (item->ArrayElements() <= 1) return place;
  place.offset = item->GetItemOffset();
  place.capacity = item->ArrayElements();
  // The text must end inside one element: offset 6 with capacity 4 ends at 10 and is refused when
  // dataSize_ is 8.
  if (place.offset + place.capacity > dataSize_) {
    DoError(ceFieldIndexOutOfRange);
    return place;
  }
  place.element = GetMemoryPointer(col, row);
  return place;
}

QString TMsBaseData::GetStringValue() {
  AccessMode = kReadAccess;
  const TextPlace place = LocateText(TextForm::Vector, -1, 0, -1);
  return place.element ? ReadText(place.element, place.capacity) : QString();
}

QString TMsBaseData::GetStringElement(int row) {
  AccessMode = kReadAccess;
  const TextPlace place = LocateText(TextForm::MatrixRow, -1, 0, row);
  return place.element ? ReadText(place.element, place.capacity) : QString();
}

QString TMsBaseData::GetStringInStruct(int field, int col, int row) {
  AccessMode = kReadAccess;
  const TextPlace place = LocateText(TextForm::Field, field, col, row);
  return place.element ? ReadText(place.element + place.offset, place.capacity) : QString();
}

void TMsBaseData::SetStringValue(const QString& text) {
  AccessMode = kWriteAccess;
  const TextPlace place = LocateText(TextForm::Vector, -1, 0, -1);
  if (!place.element || ReadOnly) return;
  // The buffer changes before CommitWrite decides about sending, so a held or failed write still
  // leaves the new text in it.
  StoreText(text, place.element, place.capacity);
  TDataDescriptor& record = *GetCurrentDescriptor();
  CommitWrite([&] {
    uint8_t* buffer = record.Buffer.data();
    const int bytes = record.DimX * dataSize_;
    // One block write must fit both the frame budget and the room a request has left after its
    // header; otherwise, or with SingleElementAccess, the elements go one by one.
    if (bytes <= std::min(FrameBudget(), WriteRoom(kBlockWriteHeader)) && !SingleElementAccess)
      return connection_->SetVector(this, serialCode_, buffer, bytes, 0, 0);
    for (int j = 0; j < record.DimX; ++j)
      if (!connection_->SetVectorElement(this, serialCode_, buffer + j * dataSize_, dataSize_, j,
                                         kNoSub))
        return false;
    return true;
  });
}

void TMsBaseData::SetStringElement(int row, const QString& text) {
  AccessMode = kWriteAccess;
  const TextPlace place = LocateText(TextForm::MatrixRow, -1, 0, row);
  if (!place.element || ReadOnly) return;
  StoreText(text, place.element, place.capacity);
  const int columns = GetCurrentDescriptor()->DimX;
  CommitWrite([&] {
    // The row goes out column by column with its zero padding, so the device loses the rest of an
    // older text too.
    for (int j = 0; j < columns; ++j)
      if (!connection_->SetMatrixElement(this, serialCode_, place.element + j * dataSize_,
                                         dataSize_, row, j, kNoSub))
        return false;
    return true;
  });
}

void TMsBaseData::SetStringInStruct(const QString& text, int field, int col, int row) {
  AccessMode = kWriteAccess;
  const TextPlace place = LocateText(TextForm::Field, field, col, row);
  if (!place.element || ReadOnly) return;
  StoreText(text, place.element + place.offset, place.capacity);
  // The transfer starts at place.element, not at the text: the whole structure element is sent,
  // and its other fields go along with the values the buffer holds.
  CommitWrite([&] {
    switch (DataKind) {
      case dkMatrix:
        return connection_->SetMatrixElement(this, serialCode_, place.element, dataSize_, row,
                                             col, kStructSub);
      case dkVector:
        return connection_->SetVectorElement(this, serialCode_, place.element, dataSize_, col,
                                             kStructSub);
      default:
        return connection_->SetData(this, serialCode_, place.element, dataSize_, kStructSub);
    }
  });
}
