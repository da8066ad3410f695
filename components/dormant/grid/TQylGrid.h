// A grid that shows and edits a map (a TQylMatrix) with an optional header row of column
// references and header column of row references. Row 0 and column 0 are the fixed cells when
// the headers exist, so that cell coordinates count them as the map's neighbours do. The cells
// fill the control and follow its run-time resizing; Enter and double clicks open the map
// editing dialogs, and a working-point marker shows the device's operating point.
#pragma once

#include <QPointer>
#include <QStringList>
#include <QTableView>
#include <vector>

#include "dormant/controls/FocusSteps.h"
#include "dormant/controls/TResizer.h"
#include "dormant/grid/TGridReference.h"
#include "dormant/grid/TGridWorkingPoint.h"
#include "dormant/grid/WorkingPointMath.h"
#include "dormant/items/DataMessages.h"
#include "dormant/items/TQylMatrix.h"
#include "translator/TTranslatableComponent.h"

class TFormModMappa;
class QStyleOptionViewItem;

namespace qyl::dormant {
class GridModel;
}

class TQylGrid : public QTableView, public TDataMessageReceiver, public TTranslatableComponent,
                 public qyl::dormant::FocusSteps {
  Q_OBJECT
  Q_PROPERTY(int ColNo READ ColCount WRITE SetColCount)
  Q_PROPERTY(int RowNo READ RowCount WRITE SetRowCount)
  Q_PROPERTY(QString DataFormat READ DataFormat WRITE SetDataFormat)
  Q_PROPERTY(QStringList MsgStrings READ MsgStrings WRITE SetMsgStrings)
  Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
  Q_PROPERTY(Qt::Alignment Alignment READ Alignment WRITE SetAlignment)
  Q_PROPERTY(bool ArrowMoveFocus MEMBER ArrowMoveFocus)
  Q_PROPERTY(TGridOptions Options READ Options WRITE SetOptions)

 public:
  enum TGridOption {
    goFixedVertLine = 0x1,
    goFixedHorzLine = 0x2,
    goVertLine = 0x4,
    goHorzLine = 0x8,
    goRangeSelect = 0x10,
    goDrawFocusSelected = 0x20,
    goEditing = 0x40,
  };
  Q_DECLARE_FLAGS(TGridOptions, TGridOption)
  Q_FLAG(TGridOptions)
  struct TGridCoord {
    int X, Y;
  };
  struct TGridRect {
    int Left, Top, Right, Bottom;
  };

  explicit TQylGrid(QWidget* parent = nullptr);
  ~TQylGrid() override;

  // ---- the map and its references ----
  TQylMatrix* Data() const { return data_; }
  void SetMatrix(TQylMatrix* matrix);
  QString DataFormat() const { return dataFormat_; }
  void SetDataFormat(const QString& format);
  TGridReference* ColReferences() const { return colReferences_; }
  TGridReference* RowReferences() const { return rowReferences_; }
  TGridWorkingPoint* WorkingPoint() const { return workingPoint_; }
  const QStringList& MsgStrings() const { return msgStrings_; }
  void SetMsgStrings(const QStringList& lines);  // applied to the modify dialog when it exists
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on);
  Qt::Alignment Alignment() const { return alignment_; }
  void SetAlignment(Qt::Alignment alignment);
  TGridOptions Options() const { return options_; }
  void SetOptions(TGridOptions options);
  TResizer* Resizer() const { return resizer_; }

  // ---- cells ----
  int ColCount() const;
  void SetColCount(int count);
  int RowCount() const;
  void SetRowCount(int count);
  int FixedCols() const { return fixedCols_; }
  void SetFixedCols(int count);
  int FixedRows() const { return fixedRows_; }
  void SetFixedRows(int count);
  int ColWidths(int col) const;  // without the grid line
  void SetColWidths(int col, int width);
  int RowHeights(int row) const;
  void SetRowHeights(int row, int height);
  int GridLineWidth() const { return showGrid() ? 1 : 0; }
  int ClientWidth() const { return contentsRect().width(); }
  void SetClientWidth(int width);
  int ClientHeight() const { return contentsRect().height(); }
  void SetClientHeight(int height);
  QRect CellRect(int col, int row) const;
  TGridCoord MouseCoord(int x, int y) const;
  int Col() const { return currentIndex().column(); }
  int Row() const { return currentIndex().row(); }
  void SetCell(int col, int row);
  TGridRect Selection() const;  // the current cell when nothing is selected
  void SetSelection(const TGridRect& rect);

  // Sizes the cells for the map and the references shown.
  void Refresh();
  static QString FormatDataNumber(double value, const QString& format);
  QString GetEditText(int col, int row);
  void SetEditText(int col, int row, const QString& text);
  bool CanEditCells() const;  // the in-place editor may open
  void FocusNextControl() { MoveFocus(true); }
  void FocusPrevControl() { MoveFocus(false); }
  intptr_t Perform(unsigned msg, intptr_t wParam, intptr_t lParam) override;

  // ---- sizes ----
  virtual void AdjustColWidths(bool fitControl);
  virtual void AdjustRowHeights(bool fitControl);
  void ExpandColWidths();
  void ExpandRowHeights();

  // ---- the map editing dialogs ----
  void EditValoriMappa();
  void InitModifyDialog();
  // Applies `value` to every selected cell: 0 sets it, 1 adds it, 2 adds that percentage.
  void ModificaValoriMappa(double value, int mode);
  void EditRiferimentiMappa(bool columns);
  TFormModMappa* ModifyDialog() const { return modifyDialog_; }

  // ---- the working point ----
  // Axis 1 sets the point on the column axis, any other the row axis; then recomputes.
  void SetCursorPosition(int axis, double value);
  void CalcolaCoordinateWorkPoint();
  double GetInterpolatedValue();
  QPoint MarkerPosition() const { return marker_; }
  int ActiveCol() const { return activeCol_; }
  int ActiveRow() const { return activeRow_; }
  // The marker starts at the top-left corner of the first data cell.
  void Loaded();

  // Draws one cell: its kind's text and the active reference's highlight.
  void DrawCell(QPainter& painter, int col, int row, const QStyleOptionViewItem& option) const;

  QList<Text> TranslatableTexts() const override;
  void SetTranslatedText(const QString& path, const QString& text) override;

  bool ArrowMoveFocus = true;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Axis;
  Axis Columns();
  Axis Rows();
  void Adjust(Axis axis, bool fitControl);
  void Expand(Axis axis);
  void StartResizing();
  void EndResizing();
  void SizeChanged();
  void SetFixed(int cols, int rows);
  void ApplyLayoutRule(int dataCols, int dataRows);
  bool DataCell(int col, int row) const { return col >= fixedCols_ && row >= fixedRows_; }
  QString HeaderText(const TGridReference& reference, int index) const;
  void DrawMarker(QPainter& painter) const;
  QRect MarkerBox() const;
  void RecomputeWorkPoint();
  std::vector<double> ReferenceValues(const TGridReference& reference) const;
  void UpdateWorkingPoint();
  void MoveFocus(bool forward) {
    if (!FocusChainControl(forward)) focusNextPrevChild(forward);
  }

  qyl::dormant::GridModel* model_;
  TResizer* resizer_;
  TGridReference* colReferences_;
  TGridReference* rowReferences_;
  QStringList msgStrings_;
  TGridWorkingPoint* workingPoint_;
  QPointer<TQylMatrix> data_;
  QString dataFormat_;
  bool autoSize_ = true;
  Qt::Alignment alignment_ = Qt::AlignHCenter;
  TGridOptions options_;
  int fixedCols_ = 1;
  int fixedRows_ = 1;
  std::vector<double> colProportions_;  // only while a run-time resize runs
  std::vector<double> rowProportions_;
  bool resizing_ = false;
  bool adjusting_ = false;
  TFormModMappa* modifyDialog_ = nullptr;

  double workValueX_ = 0;
  double workValueY_ = 0;
  double lastValueX_ = 0;
  double lastValueY_ = 0;
  int repeats_ = 0;
  QPoint marker_;
  int activeCol_ = 0;
  int activeRow_ = 0;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TQylGrid::TGridOptions)
