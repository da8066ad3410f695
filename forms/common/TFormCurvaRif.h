// The daily reference curve dialog: a reference value at each of the curve's points through the
// day, as a column of edits and as a chart whose points are dragged up and down. It edits a row of
// CurveRiferimenti, or a point array the caller owns, in the units of the current sensor; nothing
// is written before OK.
#pragma once

#include <QList>
#include <memory>

#include "forms/common/TProgramDialog.h"

namespace Ui {
class TFormCurvaRif;
}
class QGraphicsSimpleTextItem;
class QLineSeries;
class QScatterSeries;
class QValueAxis;
class TNumericEditEx;

class TFormCurvaRif : public TProgramDialog {
  Q_OBJECT

 public:
  // With points null the dialog edits curve row `row`; otherwise the array of as many values as
  // the curve has points, and `row` is not used.
  TFormCurvaRif(TNauriDataModule& dataModule, int row, double* points, QWidget* owner = nullptr);
  ~TFormCurvaRif() override;

  Ui::TFormCurvaRif& Form() { return *ui_; }
  const QList<TNumericEditEx*>& Edits() const { return FEdits; }
  QLineSeries& Series() const { return *series_; }
  // The hour of point i; the closing point N lies at 24.
  double PointHour(int index) const;

  void ChartCurvaMouseDown(const QPoint& at);
  void ChartCurvaMouseMove(const QPoint& at);
  // The dragged point follows the mouse while the value lies on the axis; false when refused.
  bool ChartCurvaDragOver(const QPoint& at);
  void ChartCurvaEndDrag();
  void EditRif2DataChange(TNumericEditEx* sender, double& value, double old, bool& abort);
  void done(int result) override;

  int FRow;
  double* FPoints;
  int FPointCount = 0;
  QList<TNumericEditEx*> FEdits;
  int FDraggedPoint = -1;

 protected:
  int Validate() override { return 0; }
  void Write() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetUpChart();
  void CreateEdits();
  void SetPointValue(int index, double value);
  int PointAt(const QPoint& at) const;
  void UpdateMarks();
  void DetachTransformation();

  std::unique_ptr<Ui::TFormCurvaRif> ui_;
  QLineSeries* series_ = nullptr;
  QScatterSeries* pointers_ = nullptr;
  QValueAxis* valueAxis_ = nullptr;
  QList<QGraphicsSimpleTextItem*> marks_;
  bool transformationAttached_ = false;
  QPoint pressedAt_;
};
