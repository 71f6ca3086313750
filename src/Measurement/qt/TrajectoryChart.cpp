/*
 * Draws one line series with point marks over two value axes, plus a horizontal line at value 0
 * that stays hidden until SetZeroLineVisible(true). SetData replaces the points, then sets both
 * axis ranges from the data or, for the value axis, from a symmetric limit. Last, it stretches the
 * zero line across the resulting position range. The zero line depends on the position axis, so it
 * is recomputed whenever the data or its visibility changes.
 */
#include "Measurement/qt/TrajectoryChart.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include "Measurement/qt/ChartLook.h"

namespace kyr5 {

namespace {

// A symmetric limit below this would collapse the axis.
constexpr double kMinimumLimit = 1e-6;

} // namespace

TTrajectoryChart::TTrajectoryChart(QWidget* parent)
    : QWidget(parent), FChart(new QChart), FAxisX(new QValueAxis), FAxisY(new QValueAxis),
      FSeries(new QLineSeries), FZeroLine(new QLineSeries) {
    setAccessibleName(QStringLiteral("Trajectory chart"));
    ApplyChartLook(*FChart);
    FChart->legend()->hide();
    AddValueAxes(*FChart, FAxisX, FAxisY);

    QPen zeroPen(QColor(0xea, 0x58, 0x0c), 1.5);
    // A cosmetic pen keeps its width in screen pixels however the chart is scaled.
    zeroPen.setCosmetic(true);
    FZeroLine->setPen(zeroPen);
    FZeroLine->setVisible(false);
    // addSeries hands ownership of the series to the chart.
    FChart->addSeries(FZeroLine);

    QPen pen(QColor(0x25, 0x63, 0xeb), 2);
    pen.setCosmetic(true);
    FSeries->setPen(pen);
    FSeries->setPointsVisible(true);
    FChart->addSeries(FSeries);
    // Both series share the same axes, so the zero line lies in the data's coordinates.
    for (QLineSeries* series : {FZeroLine, FSeries}) {
        series->attachAxis(FAxisX);
        series->attachAxis(FAxisY);
    }

    FView = PlaceChartView(FChart, *this, QStringLiteral("Trajectory chart view"));
}

void TTrajectoryChart::SetTitles(const QString& Title, const QString& LeftTitle,
                                 const QString& BottomTitle) {
    FChart->setTitle(Title);
    FAxisY->setTitleText(LeftTitle);
    FAxisX->setTitleText(BottomTitle);
}

void TTrajectoryChart::SetData(const std::vector<TChartPoint>& Points,
                               std::optional<double> ValueLimit) {
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(Points.size()));
    for (const TChartPoint& p : Points) {
        points.append(QPointF(p.X, p.Y));
    }
    FSeries->replace(points);

    if (Points.empty()) {
        FAxisX->setRange(0, 1);
    } else {
        // Takes the points' smallest and largest X, whatever their order in the vector.
        const auto [first, last] = std::minmax_element(
            Points.begin(), Points.end(), [](const auto& a, const auto& b) { return a.X < b.X; });
        const auto [xMinimum, xMaximum] = PaddedRange(first->X, last->X);
        FAxisX->setRange(xMinimum, xMaximum);
        // applyNiceNumbers may widen the padded range to round tick values, which is why the zero
        // line is placed afterwards, from the axis itself.
        FAxisX->applyNiceNumbers();
    }
    if (ValueLimit) {
        // The limit's sign is dropped and tiny values are raised, e.g. -0.5 gives -0.5 to 0.5 and
        // 0 gives -1e-6 to 1e-6.
        const double limit = std::max(std::abs(*ValueLimit), kMinimumLimit);
        FAxisY->setRange(-limit, limit);
    } else if (Points.empty()) {
        FAxisY->setRange(-1, 1);
    } else {
        const auto [low, high] = std::minmax_element(
            Points.begin(), Points.end(), [](const auto& a, const auto& b) { return a.Y < b.Y; });
        const auto [yMinimum, yMaximum] = PaddedRange(low->Y, high->Y);
        FAxisY->setRange(yMinimum, yMaximum);
        FAxisY->applyNiceNumbers();
    }
    UpdateZeroLine();
}

void TTrajectoryChart::UpdateZeroLine() {
    // Reads the axis range after it has been set, so the line spans exactly the visible positions.
    FZeroLine->replace({QPointF(FAxisX->min(), 0.0), QPointF(FAxisX->max(), 0.0)});
}

void TTrajectoryChart::SetZeroLineVisible(bool Visible) {
    UpdateZeroLine();
    FZeroLine->setVisible(Visible);
}

bool TTrajectoryChart::IsZeroLineVisible() const {
    return FZeroLine->isVisible();
}

int TTrajectoryChart::PointCount() const {
    return static_cast<int>(FSeries->count());
}

// Reads the points back from the series, so they match what SetData last stored.
std::vector<TChartPoint> TTrajectoryChart::Points() const {
    std::vector<TChartPoint> points;
    for (const QPointF& point : FSeries->points()) {
        points.push_back({point.x(), point.y()});
    }
    return points;
}

} // namespace kyr5
