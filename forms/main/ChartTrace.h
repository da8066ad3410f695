// One sensor's trace on the history chart: its points, newest first as they are read, and the
// line series that draw them. A missing reading is a null point that splits the line: each run
// of readings is a series of its own, and only the first shows in the legend.
#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "datamodule/DateTime.h"

class QAbstractAxis;
class QChart;
class QLineSeries;

namespace qyl::mainwindow {

struct TChartPoint {
  TDateTime time = 0;
  double value = 0;
  bool null = false;
};

class TChartTrace : public QObject {
  Q_OBJECT

 public:
  // axis: 0 left, 1 right.
  TChartTrace(int sensorType, int axis, QColor color, QObject* owner);
  // Takes its series off the chart they are on.
  ~TChartTrace() override;

  int SensorType() const { return sensorType_; }
  int Axis() const { return axis_; }
  QColor Color() const { return color_; }

  void AddPoint(TDateTime time, double value);
  // A gap: a null point with the value of the first point (0 while there is none).
  void AddNullPoint(TDateTime time);
  const std::vector<TChartPoint>& Points() const { return points_; }
  // The smallest and largest value of the points that are not null; none without one.
  std::optional<std::pair<double, double>> ValueRange() const;
  std::optional<std::pair<TDateTime, TDateTime>> TimeRange() const;

  // Puts the points on the chart against the two axes, oldest first, with a marker of the
  // sensor type's shape, under the title in the legend.
  void Plot(QChart& chart, QAbstractAxis& timeAxis, QAbstractAxis& valueAxis, const QString& title);
  // The runs of readings, oldest first; the chart owns them and they go with it.
  const QList<QPointer<QLineSeries>>& Series() const { return series_; }
  bool Owns(const QObject* series) const;

 private:
  QLineSeries* NewSeries(QChart& chart, QAbstractAxis& timeAxis, QAbstractAxis& valueAxis);

  int sensorType_;
  int axis_;
  QColor color_;
  std::vector<TChartPoint> points_;
  QList<QPointer<QLineSeries>> series_;
};

}  // namespace qyl::mainwindow
