// Packed layout of the record that each element of a structured data item holds: fields follow
// one another without gaps, each an array of one or more elements of 1 to 4 bytes.
#pragma once

#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

#include "data/TBaseTransformation.h"

class TMsBaseData;
class TMsStructure;

enum TMSDataType : int { dtOneByte = 0, dtTwoBytes = 1, dtThreeBytes = 2, dtFourBytes = 3, dtString = 4 };

class TStructureItem {
 public:
  explicit TStructureItem(TMsStructure* collection) : collection_(collection) {}

  int ElementSize() const { return elementSize_; }
  int ArrayElements() const { return arrayElements_; }
  void SetArrayElements(int count);
  bool DataSigned = false;
  TMSDataType DataType() const { return dataType_; }
  void SetDataType(TMSDataType type);
  const QString& ItemName() const { return itemName_; }
  void SetItemName(const QString& name) { itemName_ = name; }
  TBaseTransformation* Transformation() const { return transformation_; }
  void SetTransformation(TBaseTransformation* transformation) { transformation_ = transformation; }

  QString GetDisplayName() const;
  int GetItemOffset() const;
  int ByteLength() const { return elementSize_ * arrayElements_; }
  // Copies another field's transformation, element size, sign, name and element count.
  void Assign(const TStructureItem& source);

 private:
  friend class TMsStructure;
  TMsStructure* collection_;
  int elementSize_ = 1;
  int arrayElements_ = 1;
  TMSDataType dataType_ = dtOneByte;
  QString itemName_;
  QPointer<TBaseTransformation> transformation_;
};

class TMsStructure {
 public:
  explicit TMsStructure(TMsBaseData* owner) : owner_(owner) {}
  TMsStructure(const TMsStructure&) = delete;
  TMsStructure& operator=(const TMsStructure&) = delete;

  int Count() const { return static_cast<int>(fields_.size()); }
  TStructureItem* Add();
  TStructureItem* Insert(int index);
  // Removes the field at the index (none when out of range), then updates the owner's length.
  void Delete(int index);
  TStructureItem* GetItem(int index) const;
  void SetItem(int index, const TStructureItem& field);
  // Copies every field of another layout (the item's StructureData setter).
  void AssignFields(const TMsStructure& source);
  int GetTotalLength() const;
  // Hands the total length to the owner's element size.
  void UpdateLength();

 private:
  friend class TStructureItem;
  int OffsetOf(const TStructureItem* field) const;

  TMsBaseData* owner_;
  std::vector<std::unique_ptr<TStructureItem>> fields_;
};
