/*
 * Wraps a QChart with two value axes and a list of line series addressed by index, in the order
 * they were added. AddLine appends a series and fills it through SetPoints. SetPoints and Clear
 * refit both axes to all points through FitAxes, so callers never set ranges themselves. The
 * colour and dot style live in each series' pen, which Colour and IsDotted read back.
 */
#include "Squareness/qt/CoAxialChart.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include "Measurement/qt/ChartLook.h"

namespace kyr5 {

TCoAxialChart::TCoAxialChart(QWidget* parent)
    : QWidget(parent), FChart(new QChart), FAxisX(new QValueAxis), FAxisY(new QValueAxis) {
    ApplyChartLook(*FChart);
    FChart->legend()->hide();
    AddValueAxes(*FChart, FAxisX, FAxisY);
    setAccessibleName(QStringLiteral("Comparison chart"));
    FView = PlaceChartView(FChart, *this, accessibleName());
}

void TCoAxialChart::SetTitles(const QString& Title, const QString& LeftTitle,
                              const QString& BottomTitle) {
    FChart->setTitle(Title);
    FAxisY->setTitleText(LeftTitle);
    FAxisX->setTitleText(BottomTitle);
}

void TCoAxialChart::Clear() {
    for (QLineSeries* line : FLines) {
        // removeSeries gives the series back without deleting it, so it is deleted here; FLines is
        // then emptied so that no index refers to a freed series.
        FChart->removeSeries(line);
        delete line;
    }
    FLines.clear();
    FitAxes();
}

int TCoAxialChart::AddLine(const std::vector<TChartPoint>& Points, bool Dotted) {
    auto* line = new QLineSeries;
    QPen pen(Qt::black, 2);
    // Cosmetic keeps the width at 2 pixels whatever scaling the chart applies.
    pen.setCosmetic(true);
    pen.setStyle(Dotted ? Qt::DotLine : Qt::SolidLine);
    line->setPen(pen);
    line->setPointsVisible(!Dotted);
    FChart->addSeries(line);
    line->attachAxis(FAxisX);
    line->attachAxis(FAxisY);
    FLines.push_back(line);
    // The new series is the last entry, so the first call returns 0 and each later call returns
    // the previous count.
    const int index = static_cast<int>(FLines.size()) - 1;
    SetPoints(index, Points);
    return index;
}

int TCoAxialChart::SeriesCount() const {
    return static_cast<int>(FLines.size());
}

std::vector<TChartPoint> TCoAxialChart::Points(int Index) const {
    std::vector<TChartPoint> points;
    for (const QPointF& point : FLines.at(static_cast<std::size_t>(Index))->points()) {
        points.push_back({point.x(), point.y()});
    }
    return points;
}

void TCoAxialChart::SetPoints(int Index, const std::vector<TChartPoint>& Points) {
    QList<QPointF> points;
    for (const TChartPoint& point : Points) {
        points.append(QPointF(point.X, point.Y));
    }
    // at() throws std::out_of_range for an index outside FLines rather than reading past the end.
    FLines.at(static_cast<std::size_t>(Index))->replace(points);
    FitAxes();
}

void TCoAxialChart::SetColour(int Index, const QColor& Colour) {
    QLineSeries* line = FLines.at(static_cast<std::size_t>(Index));
    QPen pen = line->pen();
    pen.setColor(Colour);
    line->setPen(pen);
    // Both the pen and the series colour are set; Colour reads the pen back.
    line->setColor(Colour);
}

QColor TCoAxialChart::Colour(int Index) const {
    return FLines.at(static_cast<std::size_t>(Index))->pen().color();
}

bool TCoAxialChart::IsDotted(int Index) const {
    return FLines.at(static_cast<std::size_t>(Index))->pen().style() == Qt::DotLine;
}

void TCoAxialChart::FitAxes() {
    double minX = std::numeric_limits<double>::infinity();
    double maxX = -minX;
    double minY = minX;
    double maxY = -minX;
    for (QLineSeries* line : FLines) {
        for (const QPointF& point : line->points()) {
            minX = std::min(minX, point.x());
            maxX = std::max(maxX, point.x());
            minY = std::min(minY, point.y());
            maxY = std::max(maxY, point.y());
        }
    }
    // With no lines, or only empty ones, the minima stay at +infinity and the maxima at -infinity,
    // so minX > maxX; the fixed ranges 0..1 and -1..1 are used instead.
    if (minX > maxX) {
        FAxisX->setRange(0, 1);
        FAxisY->setRange(-1, 1);
        return;
    }
    const auto [x0, x1] = PaddedRange(minX, maxX);
    const auto [y0, y1] = PaddedRange(minY, maxY);
    FAxisX->setRange(x0, x1);
    FAxisY->setRange(y0, y1);
}

} // namespace kyr5
