/*
 * Keeps how one header of the grid looks and where its values come from. The setters that affect
 * drawing repaint the whole viewport, while visibility goes through the grid's Refresh.
 */
#include "dormant/grid/TGridReference.h"

#include "dormant/grid/TQylGrid.h"

TGridReference::TGridReference(TQylGrid* grid, const QString& name)
    : QObject(grid), grid_(grid),
      msgStrings_({QStringLiteral("Caption=Modifica riferimenti"), QStringLiteral("ButtonOk=&OK"),
                   QStringLiteral("ButtonCancel=&Annulla"), QStringLiteral("RefLabel=Riferimento"),
                   QStringLiteral("RefTitle=Riferimenti"),
                   QStringLiteral("SortError=I riferimenti devono essere ordinati!")}) {
  setObjectName(name);
}

TGridReference::~TGridReference() {
  // The pointer clears itself when the vector is destroyed first, so only a living vector is told.
  if (data_) data_->RemoveClient(this);
}

void TGridReference::SetData(TQylVector* vector) {
  // Leaves the old vector before the pointer changes, or that vector would keep a client it could
  // no longer be asked to drop.
  if (data_) data_->RemoveClient(this);
  data_ = vector;
  if (data_) data_->AddClient(this);
}

void TGridReference::SetDescriptions(const QStringList& lines) {
  descriptions_ = lines;
  Repaint();
}

void TGridReference::SetDataFormat(const QString& format) {
  dataFormat_ = format;
  Repaint();
}

void TGridReference::SetType(TGridRefType type) {
  type_ = type;
  Repaint();
}

void TGridReference::SetVisible(bool visible) {
  visible_ = visible;
  // Showing or hiding a header changes the count of fixed cells, so a repaint would not be enough.
  grid_->Refresh();
}

void TGridReference::SetAlignment(Qt::Alignment alignment) {
  alignment_ = alignment;
  Repaint();
}

void TGridReference::Repaint() { grid_->viewport()->update(); }
