/*
 * Collects one sensor's readings and turns them into line series on a chart. Points arrive newest
 * first; Plot walks them backwards and starts another series after each gap that has readings on
 * both sides. NewSeries builds each one, with the marker drawn by MarkerImage, and keeps a guarded
 * pointer to it, through which Owns and the destructor find the series later. Plot adds to what is
 * there, so a second call would draw the same points again.
 */
#include "forms/main/ChartTrace.h"

#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <algorithm>
#include <cmath>

namespace qyl::mainwindow {
namespace {

constexpr int kMarkerSize = 5;

// The marker of a sensor type: 0 square, 1 circle, 3 down triangle, 4 cross, 6 star.
QImage MarkerImage(int sensorType, const QColor& color) {
  QImage image(kMarkerSize, kMarkerSize, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(color);
  painter.setBrush(color);
  // Half a pixel in from the edge, so a one-pixel outline stays inside the image: with size 5 the
  // box runs from 0.5 to 4.5.
  const QRectF box(0.5, 0.5, kMarkerSize - 1, kMarkerSize - 1);
  switch (sensorType) {
    case 1:
      painter.drawEllipse(box);
      break;
    case 3:
      painter.drawPolygon(QPolygonF{box.topLeft(), box.topRight(), QPointF(box.center().x(), box.bottom())});
      break;
    case 4:
      painter.drawLine(box.topLeft(), box.bottomRight());
      painter.drawLine(box.topRight(), box.bottomLeft());
      break;
    case 6: {
      QPainterPath star;
      // Ten corners, 36 degrees apart from the top, alternate between the outer radius of 2 and
      // the inner one of 0.8.
      for (int i = 0; i < 10; ++i) {
        const double radius = (i % 2 ? 0.4 : 1.0) * box.width() / 2;
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF point = box.center() + QPointF(radius * std::cos(angle), radius * std::sin(angle));
        i == 0 ? star.moveTo(point) : star.lineTo(point);
      }
      star.closeSubpath();
      painter.drawPath(star);
      break;
    }
    default:
      painter.drawRect(box);
      break;
  }
  return image;
}

}  // namespace

TChartTrace::TChartTrace(int sensorType, int axis, QColor color, QObject* owner)
    : QObject(owner), sensorType_(sensorType), axis_(axis), color_(color) {}

TChartTrace::~TChartTrace() {
  for (const QPointer<QLineSeries>& series : series_) {
    // The pointer is null if the chart has already deleted the series. Otherwise removeSeries
    // hands ownership back, so the series must be deleted here.
    if (!series) continue;
    if (QChart* chart = series->chart()) chart->removeSeries(series);
    delete series;
  }
}

bool TChartTrace::Owns(const QObject* series) const {
  return std::any_of(series_.begin(), series_.end(),
                     [series](const QPointer<QLineSeries>& own) { return own && own == series; });
}

void TChartTrace::AddPoint(TDateTime time, double value) { points_.push_back({time, value, false}); }

void TChartTrace::AddNullPoint(TDateTime time) {
  points_.push_back({time, points_.empty() ? 0.0 : points_.front().value, true});
}

std::optional<std::pair<double, double>> TChartTrace::ValueRange() const {
  std::optional<std::pair<double, double>> range;
  for (const TChartPoint& point : points_)
    if (!point.null)
      range = range ? std::pair{std::min(range->first, point.value), std::max(range->second, point.value)}
                    : std::pair{point.value, point.value};
  return range;
}

std::optional<std::pair<TDateTime, TDateTime>> TChartTrace::TimeRange() const {
  if (points_.empty()) return std::nullopt;
  // Null points count too, so a gap at either end still widens the range.
  const auto [oldest, newest] = std::minmax_element(
      points_.begin(), points_.end(), [](const TChartPoint& a, const TChartPoint& b) { return a.time < b.time; });
  return std::pair{oldest->time, newest->time};
}

QLineSeries* TChartTrace::NewSeries(QChart& chart, QAbstractAxis& timeAxis, QAbstractAxis& valueAxis) {
  auto* series = new QLineSeries;
  series->setPointsVisible(true);
  series->setMarkerSize(kMarkerSize);
  series->setLightMarker(MarkerImage(sensorType_, color_));
  // The series must be on the chart before attachAxis, which fails for a series without one.
  chart.addSeries(series);
  // After the chart's theme has given the series its own colour: a black trace is black too.
  series->setColor(color_);
  series->attachAxis(&timeAxis);
  series->attachAxis(&valueAxis);
  series_.append(series);
  return series;
}

void TChartTrace::Plot(QChart& chart, QAbstractAxis& timeAxis, QAbstractAxis& valueAxis, const QString& title) {
  QLineSeries* run = NewSeries(chart, timeAxis, valueAxis);
  run->setName(title);
  QList<QPointF> points;
  // Ends the current run. Readings 5, 4, gap, 2, newest first, become one series with 2 and
  // another with 4 and 5. Gaps at the ends or in a row find no points and add no series.
  const auto flush = [&] {
    if (points.isEmpty()) return;
    if (run->count() > 0) {
      run = NewSeries(chart, timeAxis, valueAxis);
      // Only the first run carries the title; the others would add nameless entries to the legend.
      for (QLegendMarker* marker : chart.legend()->markers(run)) marker->setVisible(false);
    }
    run->replace(points);
    points.clear();
  };
  for (auto point = points_.rbegin(); point != points_.rend(); ++point) {
    if (point->null)
      flush();
    else
      points.append(QPointF(static_cast<qreal>(ToQDateTime(point->time).toMSecsSinceEpoch()), point->value));
  }
  flush();
}

}  // namespace qyl::mainwindow
