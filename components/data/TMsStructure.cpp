/*
 * Keeps the packed field layout of a structured data item in step with the length that item
 * reports. Fields sit in order in the structure's vector and point back to it, so a size change in
 * one goes through the collection to UpdateLength, which hands the new total to the owner. Offsets
 * are summed on request, so inserting or deleting a field leaves none to renumber.
 */
#include "data/TMsStructure.h"

#include <algorithm>

#include "data/TMsBaseData.h"

namespace {
int SizeOf(TMSDataType type) {
  switch (type) {
    case dtTwoBytes: return 2;
    case dtThreeBytes: return 3;
    case dtFourBytes: return 4;
    case dtOneByte:
    // A string counts one byte per element, so 20 array elements take 20 bytes.
    case dtString: break;
  }
  return 1;
}
}  // namespace

void TStructureItem::SetArrayElements(int count) {
  arrayElements_ = count;
  collection_->UpdateLength();
}

void TStructureItem::SetDataType(TMSDataType type) {
  if (type == dataType_) return;
  dataType_ = type;
  elementSize_ = SizeOf(type);
  collection_->UpdateLength();
}

QString TStructureItem::GetDisplayName() const {
  return itemName_.isEmpty() ? QStringLiteral("TStructureItem") : itemName_;
}

int TStructureItem::GetItemOffset() const { return collection_->OffsetOf(this); }

void TStructureItem::Assign(const TStructureItem& source) {
  transformation_ = source.transformation_;
  elementSize_ = source.elementSize_;
  DataSigned = source.DataSigned;
  itemName_ = source.itemName_;
  arrayElements_ = source.arrayElements_;
  collection_->UpdateLength();
}

TStructureItem* TMsStructure::Add() {
  fields_.push_back(std::make_unique<TStructureItem>(this));
  UpdateLength();
  return fields_.back().get();
}

TStructureItem* TMsStructure::Insert(int index) {
  auto field = std::make_unique<TStructureItem>(this);
  TStructureItem* inserted = field.get();
  const int at = std::clamp(index, 0, Count());
  fields_.insert(fields_.begin() + at, std::move(field));
  UpdateLength();
  return inserted;
}

void TMsStructure::Delete(int index) {
  if (!GetItem(index)) return;
  fields_.erase(fields_.begin() + index);
  UpdateLength();
}

TStructureItem* TMsStructure::GetItem(int index) const {
  return index >= 0 && index < Count() ? fields_[static_cast<size_t>(index)].get() : nullptr;
}

void TMsStructure::SetItem(int index, const TStructureItem& field) {
  if (TStructureItem* target = GetItem(index)) target->Assign(field);
}

void TMsStructure::AssignFields(const TMsStructure& source) {
  // Copying from itself would lose every field, since clear() empties the source before the loop.
  if (&source == this) return;
  fields_.clear();
  for (const auto& field : source.fields_) {
    fields_.push_back(std::make_unique<TStructureItem>(this));
    TStructureItem& copy = *fields_.back();
    copy.Assign(*field);
    // Assign leaves the data type out. It is set directly because SetDataType would overwrite the
    // copied element size.
    copy.dataType_ = field->dataType_;
  }
  // Needed for an empty source, where no Assign runs to report the length.
  UpdateLength();
}

int TMsStructure::GetTotalLength() const {
  int total = 0;
  for (const auto& field : fields_) total += field->ByteLength();
  return total;
}

void TMsStructure::UpdateLength() {
  if (owner_) owner_->SetDataLength(GetTotalLength());
}

// Sums the fields ahead of this one: lengths 2, 4 and 1 give offsets 0, 2 and 6. A field not in
// the list yields the total length.
int TMsStructure::OffsetOf(const TStructureItem* field) const {
  int offset = 0;
  for (const auto& each : fields_) {
    if (each.get() == field) break;
    offset += each->ByteLength();
  }
  return offset;
}
