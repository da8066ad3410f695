// One axis of a map grid's references: the header row (column references) or the header column
// (row references), shown as the elements of a vector, as fixed texts, or not at all.
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include "dormant/items/TQylVector.h"

class TQylGrid;

class TGridReference : public QObject {
  Q_OBJECT
  Q_PROPERTY(QStringList Descriptions READ Descriptions WRITE SetDescriptions)
  Q_PROPERTY(QString DataFormat READ DataFormat WRITE SetDataFormat)
  Q_PROPERTY(TGridRefType Type READ Type WRITE SetType)
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
  Q_PROPERTY(QStringList MsgStrings READ MsgStrings WRITE SetMsgStrings)
  Q_PROPERTY(TRefSortType SortType MEMBER SortType)
  Q_PROPERTY(Qt::Alignment Alignment READ Alignment WRITE SetAlignment)

 public:
  enum TGridRefType { rtNone, rtData, rtStrings };
  Q_ENUM(TGridRefType)
  enum TRefSortType { stNone, stAscent, stDescent };
  Q_ENUM(TRefSortType)

  // Named "Columns" or "Rows" by the grid that owns it.
  TGridReference(TQylGrid* grid, const QString& name);
  ~TGridReference() override;

  TQylVector* Data() const { return data_; }
  // Registers with the vector for its going only: its change messages do not reach the grid,
  // which shows new values at its next repaint.
  void SetData(TQylVector* vector);
  const QStringList& Descriptions() const { return descriptions_; }
  void SetDescriptions(const QStringList& lines);
  QString DataFormat() const { return dataFormat_; }
  void SetDataFormat(const QString& format);
  TGridRefType Type() const { return type_; }
  void SetType(TGridRefType type);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  const QStringList& MsgStrings() const { return msgStrings_; }
  void SetMsgStrings(const QStringList& lines) { msgStrings_ = lines; }
  Qt::Alignment Alignment() const { return alignment_; }
  void SetAlignment(Qt::Alignment alignment);
  // A data axis: values from a vector.
  bool Active() const { return data_ && type_ == rtData; }

  TRefSortType SortType = stNone;

 private:
  void Repaint();

  TQylGrid* grid_;
  QPointer<TQylVector> data_;
  QStringList descriptions_;
  QString dataFormat_;
  TGridRefType type_ = rtData;
  bool visible_ = true;
  QStringList msgStrings_;
  Qt::Alignment alignment_ = Qt::AlignHCenter;
};
